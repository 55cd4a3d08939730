// What an application needs to bring a kind of adapter of its own.

#include "tests/adapter/fixture.h"

namespace probe {
namespace {

// Keeps notices and hook calls in one string, so that a test can check their order as well as
// their number.
struct OwnAdapter : TAVSimpleAdapter {
  OwnAdapter() : TAVSimpleAdapter("own", 0) {}
  void received_msg(TAVGIOPServer*) override { calls += "received "; }
  void reply_sent(TAVGIOPServer*) override { calls += "sent "; }
  // The cast holds because the hook is installed only on an OwnAdapter.
  static void hook(TAVAdapter* self, TAVGIOPServer*) {
    static_cast<OwnAdapter*>(self)->calls += "hook ";
  }
  std::string calls;
};

struct OwnKind : TAVAdapterFactory {
  explicit OwnKind(const char* name = "own") : TAVAdapterFactory(name) {}
  CORBA_BOA* init(int&, char* const*) override { return &adapter; }
  void shutdown() override { adapter.shutdown(); }
  CORBA_Object* object_at(const IOP::TaggedProfile&, unsigned char) override { return nullptr; }
  TAVAdapter* get_adapter() override { return &adapter; }
  OwnAdapter adapter;
};

TEST(AdapterKinds, AreKnownByNameWhileTheyExist) {
  // The name is taken, so the constructor throws. The lookup after it shows that the failed
  // attempt left the first holder registered.
  EXPECT_THROW(OwnKind("TSingle"), CORBA_BAD_PARAM);
  EXPECT_NE(TAVAdapterFactory::instance("TSingle"), nullptr);
  {
    OwnKind kind;
    EXPECT_EQ(CORBA_BOA::instance("own"), &kind.adapter);
  }
  EXPECT_EQ(CORBA_BOA::instance("own"), nullptr);
}

TEST(AdapterKinds, TheShutdownOfAllEndsEveryWait) {
  struct Stopper : dpIOHandler {
    void timerExpired(long, long) override { TAVAdapterFactory::shutdown_all_adapters(); }
  } stopper;
  TAVSimpleAdapter& listening = start_adapter();
  OwnKind never_active;
  // Fires after 1,000 microseconds, inside the wait of impl_is_ready below, which nothing else in
  // this test would end.
  dpDispatcher::instance()->startTimer(0, 1000, &stopper);
  never_active.adapter.impl_is_ready();
  EXPECT_FALSE(listening.oa_is_alive());
  TAVAdapterFactory::wait_for_shutdown();
}

TEST(AdapterKinds, HooksTakeThePlaceOfNoticesAndMakeConnectionsCool) {
  OwnAdapter adapter;
  adapter.connection_cooling_time(10);
  // The 10 set above reads as 0 until a cooling hook is installed, and as 0 again while
  // descriptors are short.
  EXPECT_EQ(adapter.connection_cooling_time(), 0u);
  adapter.atcool(OwnAdapter::hook);
  EXPECT_EQ(adapter.connection_cooling_time(), 6u);
  adapter.short_of_filedescs(true);
  EXPECT_EQ(adapter.connection_cooling_time(), 0u);

  adapter.after_receive(nullptr, true);
  // Installs the hook and logs nothing itself. The other four calls give one entry each, with the
  // hook in place of reply_sent where the flag is true.
  adapter.after_reply(OwnAdapter::hook);
  adapter.after_reply(nullptr, false);
  adapter.after_reply(nullptr, true);
  adapter.connection_cold(nullptr);
  EXPECT_EQ(adapter.calls, "received sent hook hook ");
}

}  // namespace
}  // namespace probe
