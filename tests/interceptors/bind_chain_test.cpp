#include "tests/interceptors/recorders.h"

namespace probe {
namespace {

class BindChain : public testing::Test {
 protected:
  /// The members belong to the chain alone.
  static BindRecorder* join(const char* name) {
    const TAV_var<BindRecorder> member = new BindRecorder(name);
    TAVChainBindInterceptor::add(member.get());
    return member.get();
  }
  int bind() { return chain.bind(ior, &proxy, closure); }
  int bind_failed() { return chain.bind_failed(ior, &proxy, closure); }

  TAVAdapter& adapter = start_adapter();
  TAVBindInterceptor& chain = *TAVBindInterceptor::_instance;
  BindRecorder* a = join("a");
  BindRecorder* b = join("b");
  BindRecorder* c = join("c");
  Probe proxy;
  /// With a foreign key, so that the locator at the head of the chain has nothing to say.
  IOP::IOR ior = *IOP::IOR_var(TAVUtil::make_iiop_ior(octets("key"), "", "127.0.0.1", 1));
  TAVClosure closure;
};

TEST_F(BindChain, AsksEveryMemberAndFollowsUpOnceInReverse) {
  EXPECT_EQ(bind_failed(), 0);
  EXPECT_EQ(bind(), 0);
  b->answer = 1;
  EXPECT_EQ(bind_failed(), 1);
  EXPECT_EQ(bind_failed(), 0);
  EXPECT_EQ(take_trace(), "a.bind b.bind c.bind c.bind_failed b.bind_failed a.bind_failed");
  EXPECT_EQ(bind(), 1);
}

TEST_F(BindChain, TellsThoseWithBusinessPendingOfAnException) {
  plans["b.bind"] = raise<std::bad_cast>;
  EXPECT_THROW(bind(), std::bad_cast);
  EXPECT_EQ(take_trace(), "a.bind b.bind b.exception(UNKNOWN) a.exception(UNKNOWN)");

  bind();
  take_trace();
  plans["b.bind_failed"] = raise<CORBA_NO_PERMISSION>;
  plans["b.exception"] = raise<CORBA_INTERNAL>;
  EXPECT_THROW(bind_failed(), CORBA_INTERNAL);
  EXPECT_EQ(take_trace(),
            "c.bind_failed b.bind_failed b.exception(NO_PERMISSION) a.exception(INTERNAL)");

  plans["c.bind"] = raise<CORBA_NO_PERMISSION>;
  plans["c.exception"] = raise<std::bad_cast>;
  EXPECT_THROW(bind(), CORBA_UNKNOWN);
  EXPECT_EQ(take_trace(), "a.bind b.bind c.bind c.exception(NO_PERMISSION)");
}

TEST_F(BindChain, AChangeDuringABindCountsFromTheNext) {
  plans["a.bind"] = [&] {
    TAVChainBindInterceptor::remove(a);
    TAVChainBindInterceptor::remove(b);
    join("d");
  };
  bind();
  chain.bind_succeeded(ior, &proxy, -1, closure);
  EXPECT_EQ(take_trace(),
            "a.bind b.bind c.bind c.bind_succeeded b.bind_succeeded a.bind_succeeded");
  bind();
  EXPECT_EQ(take_trace(), "c.bind d.bind");
}

}  // namespace
}  // namespace probe
