#include <sys/socket.h>
#include <unistd.h>

#include "tests/interceptors/recorders.h"

namespace probe {
namespace {

constexpr wire::Order kOrder = wire::Order::big;
const std::string kReceived = "a.receive_request b.receive_request";
const std::string kPrepared = " b.prepare_reply a.prepare_reply";
const std::string kCompleted = " b.completed a.completed";

class ServerChain : public testing::Test {
 protected:
  wire::Writer request(const char* operation, bool expects = true) const {
    return wire::request(kOrder, 1, where.key, operation, expects);
  }
  std::uint32_t locate(const test::Bytes& key) {
    return ask(peer, wire::locate_request(kOrder, 1, key)).status;
  }
  static Probe_var proxy(const wire::Reference& reference) {
    const std::string ior = wire::to_ior_string(reference);
    return Probe::_narrow(CORBA_Object_var(orb().string_to_object(ior.c_str())));
  }
  Probe_var collocated_proxy() {
    servant._skel()->intercepted(true);
    return proxy(where);
  }

  TAVSimpleAdapter& adapter = start_adapter();
  ServerRecorders a{"a"}, b{"b"};
  Servant servant{"here"};
  const wire::Reference where = reference_of(&servant);
  const wire::Reference elsewhere{kRepositoryId, "127.0.0.9", 99, test::hex("'there'")};
  wire::Peer peer{where.port};
};

TEST_F(ServerChain, SeesEachStepOfARequestAndTheEndOfItsConnection) {
  ask(peer, request("add").u32(1));
  EXPECT_EQ(take_trace(), kReceived + kPrepared + " b.send_reply a.send_reply" + kCompleted);
  EXPECT_EQ(IIOP::body_of(a.peer).port, peer.port());

  ask(peer, request("fail").u32(kUser));
  EXPECT_EQ(take_trace(), kReceived + " b.exception(Refused) a.exception(Refused)" + kPrepared +
                              " b.send_reply(Refused) a.send_reply(Refused)" + kCompleted);

  peer.send(request("bump", false));
  peer.close();
  serve_until([&] { return adapter.connection_count() == 0; });
  EXPECT_EQ(take_trace(), kReceived + kPrepared + kCompleted + " a.lost b.lost");
}

TEST_F(ServerChain, HearsOfEviction) {
  serve_until([&] { return adapter.connection_count() == 1; });
  plans["a.evicted"] = raise<std::bad_cast>;
  EXPECT_TRUE(adapter.detach_aged_conn());
  EXPECT_EQ(take_trace(), "a.evicted b.evicted");
}

TEST_F(ServerChain, HearsOfAReplyThatCannotBeSentAndTheConnectionIsForgotten) {
  servant.during_add = [] { shutdown(TAVGlobalTable::instance()->client_info->fd(), SHUT_WR); };
  peer.send(request("add").u32(1));
  serve_until([&] { return servant.total() == 1; });
  EXPECT_THAT(take_trace(),
              testing::EndsWith("b.send_reply_failed a.send_reply_failed a.lost b.lost"));
  EXPECT_EQ(adapter.connection_count(), 0u);
}

TEST_F(ServerChain, AMembersExceptionBecomesTheReplyOrIsDropped) {
  const struct {
    const char* at;
    const char* operation;
    const char* reported;
  } cases[] = {
      {"a.receive_request", "bump", "INTERNAL"}, {"b.prepare_reply", "bump", ""},
      {"b.send_reply", "bump", "INTERNAL"},      {"b.completed", "bump", ""},
      {"b.exception", "unknown", "INTERNAL"},    {"b.send_reply", "unknown", "INTERNAL"},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.at);
    plans[each.at] = raise<CORBA_INTERNAL>;
    EXPECT_EQ(system_exception_in(ask(peer, request(each.operation))), each.reported);
    EXPECT_THAT(take_trace(), testing::EndsWith("a.completed"));
  }
  EXPECT_EQ(servant.total(), 3);
}

TEST_F(ServerChain, ReplacesTargetsArgumentsAndReplies) {
  Servant passed_over, chosen;
  const test::Bytes seven = test::hex("07000000");
  plans["a.receive_request"] = [&] { ServerRecorder::new_target = passed_over._this(); };
  plans["b.receive_request"] = [&] {
    ServerRecorder::new_target = chosen._this();
    ServerRecorder::new_arguments = new CORBA_MarshalInBuffer(seven.data(), seven.size());
  };
  plans["b.send_reply"] = [] { ServerRecorder::surcharge = 100; };
  plans["a.send_reply"] = [] { ServerRecorder::surcharge = 1000; };
  EXPECT_EQ(ask(peer, request("add").u32(1)).body.u32(), 1107u);
  EXPECT_EQ(chosen.total(), 7);
  for (const Servant* each : {&servant, &passed_over, &chosen}) EXPECT_EQ(each->_ref_count(), 1u);
}

TEST_F(ServerChain, ForwardsARequestWhoseTargetBecomesAProxy) {
  ServerRecorder::new_target = proxy(elsewhere)._retn();
  wire::Message reply = ask(peer, wire::request(kOrder, 1, test::hex("'unknown'"), "bump"));
  ASSERT_EQ(reply.status, wire::kForward);
  EXPECT_EQ(reply.body.reference().key, elsewhere.key);
  EXPECT_EQ(take_trace(), kReceived + kPrepared + kCompleted);
}

TEST_F(ServerChain, SteersLocateRequests) {
  const auto forward = [&] {
    ServerRecorder::forward = TAVUtil::to_ior(wire::to_ior_string(elsewhere).c_str());
  };
  const test::Bytes unknown = test::hex("'unknown'");

  EXPECT_EQ(locate(where.key), wire::kObjectForward);
  EXPECT_EQ(take_trace(), "a.locate b.locate b.forwarded a.forwarded");
  plans["a.locate"] = raise<CORBA_INTERNAL>;
  EXPECT_EQ(locate(unknown), wire::kUnknownObject);
  EXPECT_EQ(take_trace(), "a.locate b.locate b.locate_failed a.locate_failed");
  plans["a.locate"] = raise<CORBA_TRANSIENT>;
  EXPECT_EQ(locate(unknown), wire::kObjectHere);
  EXPECT_EQ(take_trace(), "a.locate b.locate b.here a.here");
  plans["a.locate"] = forward;
  EXPECT_EQ(locate(where.key), wire::kObjectForward);
  EXPECT_EQ(take_trace(), "a.locate a.forwarded");
  plans = {{"a.locate", raise<CORBA_TRANSIENT>}, {"b.locate", forward}};
  EXPECT_EQ(locate(unknown), wire::kObjectForward);
  take_trace();
  plans["b.locate_failed"] = forward;
  EXPECT_EQ(locate(unknown), wire::kObjectForward);
  EXPECT_EQ(take_trace(), "a.locate b.locate b.locate_failed");
}

TEST_F(ServerChain, SeesCollocatedCallsAndReplacesTheirReplies) {
  const Probe_var target = collocated_proxy();
  plans["b.send_reply"] = [] { ServerRecorder::surcharge = 100; };
  EXPECT_EQ(target->add(1), 101);
  EXPECT_EQ(take_trace(), kReceived + kPrepared + " b.send_reply a.send_reply");
  target->bump();
  EXPECT_EQ(take_trace(), kReceived + kPrepared + kCompleted);
  plans["a.send_reply"] = raise<CORBA_INTERNAL>;
  EXPECT_THROW(target->add(1), CORBA_INTERNAL);

  EXPECT_EQ(a.peer.tag, IOP::TAG_LOCAL_IPC_IOP);
  auto profile =
      wire::Reader::encapsulation({a.peer.profile_data.begin(), a.peer.profile_data.end()});
  EXPECT_EQ(profile.raw(2), test::hex("01 01"));
  profile.string();
  EXPECT_EQ(profile.u32(), static_cast<std::uint32_t>(getpid()));
  EXPECT_EQ(profile.raw(profile.left()), test::Bytes(12, 0));
}

TEST_F(ServerChain, ForwardsACollocatedCall) {
  const wire::ScriptedServer other(wire::locating_here(kOrder, [](auto& client, auto& message) {
    client.send(wire::reply(kOrder, message.id).u32(42));
  }));
  const Probe_var target = collocated_proxy();
  ServerRecorder::new_target = proxy(other.reference(kRepositoryId))._retn();
  EXPECT_EQ(target->add(1), 42);
  EXPECT_EQ(servant.total(), 0);
}

}  // namespace
}  // namespace probe
