#include "tests/interceptors/recorders.h"

namespace probe {
namespace {

class ClientChain : public testing::Test {
 protected:
  ClientChain() {
    start_adapter();
    target =
        Probe::_narrow(CORBA_Object_var(orb().string_to_object(server.ior(kRepositoryId).c_str())));
  }

  static void answer(wire::Peer& peer, wire::Message& request) {
    if (request.operation == "add") peer.send(wire::reply(request.order, request.id).u32(9));
    if (request.operation == "stop") {
      peer.send(wire::system_exception(request.order, request.id, "NO_PERMISSION"));
    }
  }

  const std::string sent =
      "a.prepare_request b.prepare_request c.prepare_request "
      "a.send_request b.send_request c.send_request c.sent b.sent a.sent";
  wire::ScriptedServer server{wire::locating_here(wire::Order::big, answer)};
  ClientRecorders a{"a"}, b{"b"}, c{"c"};
  Probe_var target;
};

TEST_F(ClientChain, SeesRequestsInOrderAndTheirOutcomesInReverse) {
  const std::string received = " c.receive_reply b.receive_reply a.receive_reply";
  EXPECT_EQ(target->add(1), 9);
  EXPECT_EQ(take_trace(), sent + received);
  target->bump();
  EXPECT_EQ(take_trace(), sent);
  EXPECT_THROW(target->stop(), CORBA_NO_PERMISSION);
  EXPECT_EQ(take_trace(), sent + received +
                              " c.exception(NO_PERMISSION) b.exception(NO_PERMISSION)"
                              " a.exception(NO_PERMISSION)");
}

TEST_F(ClientChain, DoesNotTellThoseWhoHaveSeenTheReplyOfALaterException) {
  plans["b.receive_reply"] = raise<CORBA_INTERNAL>;
  EXPECT_THROW(target->add(1), CORBA_INTERNAL);
  EXPECT_EQ(take_trace(),
            sent + " c.receive_reply b.receive_reply b.exception(INTERNAL) a.exception(INTERNAL)");
}

TEST_F(ClientChain, PassesOverAFactoryThatAnotherHasDestroyed) {
  struct Destroyer : TAVClientInterceptorFactory {
    ~Destroyer() override { TAVChainClientIntercepFactory::remove(this); }
    TAVClientInterceptor* create(CORBA_Object*) override {
      victim.reset();
      return nullptr;
    }
    std::unique_ptr<ClientRecorders> victim;
  } destroyer;
  TAVChainClientIntercepFactory::add(&destroyer);
  destroyer.victim = std::make_unique<ClientRecorders>("victim");

  const TAV_var<TAVClientInterceptor> chain =
      TAVClientInterceptorFactory::_instance->create(target);
  GIOP::RequestHeader header;
  TAVClosure closure;
  chain->prepare_request(header, closure);
  EXPECT_EQ(take_trace(), "a.prepare_request b.prepare_request c.prepare_request");
}

}  // namespace
}  // namespace probe
