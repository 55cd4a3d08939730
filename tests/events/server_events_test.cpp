/*
 * Checks what a handler on the server's side hears about bindings, operations and lost clients.
 * The adapter runs in the test process and the client is a bare wire peer, so the tests decide
 * exactly which requests are sent and when the connection ends. A global tracer is registered
 * before the first request, and each helper returns the events gathered since the last take.
 */
#include "tests/adapter/fixture.h"
#include "tests/events/tracers.h"

namespace probe {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

class ServerEvents : public AdapterTest {
 protected:
  ServerEvents() {
    registry().reg_glob_impl_handler(tracer);
    peer = connect();
  }

  /// The events of one request.
  Lines events_of(const char* name, const char* operation) {
    ask(*peer, request(name, operation));
    return tracer->take();
  }

  /// The events of the connection's end. There is a new connection afterwards.
  Lines hang_up() {
    // Closes the client's end and lets the adapter run until it has noticed. The new peer has sent
    // nothing when the events are taken, so they stem from the old connection.
    peer.reset();
    serve_until([&] { return adapter.connection_count() == 0; });
    peer = connect();
    return tracer->take();
  }

  const idl::Holder<ServerTracer> tracer = new ServerTracer;
  idl::Holder<Servant> a = ready("a");
  idl::Holder<Servant> b = ready("b");
  std::optional<wire::Peer> peer;
};

TEST_F(ServerEvents, BindingsAreCountedForEachServantAndAbortedOneByOne) {
  EXPECT_THAT(events_of("a", "__bind"), ElementsAre("a bind"));
  EXPECT_THAT(events_of("a", "__bind"), ElementsAre("a bind"));
  // The first contact with a servant counts as a bind, even if the request is an unbind. The
  // second unbind brings no further bind.
  EXPECT_THAT(events_of("b", "__unbind"), ElementsAre("b bind", "b unbind"));
  EXPECT_THAT(events_of("b", "__unbind"), ElementsAre("b unbind"));
  EXPECT_THAT(events_of("b", "__bind"), ElementsAre("b bind"));
  EXPECT_THAT(events_of("nobody", "whoami"), IsEmpty());

  // A handler that throws must not keep the remaining losses from being reported. `a` was bound
  // twice and is reported twice; `b` has one binding open after its last bind.
  tracer->react = [](const std::string&) { throw std::runtime_error("dropped"); };
  EXPECT_THAT(hang_up(), UnorderedElementsAre("a aborted", "a aborted", "b aborted"));
}

TEST_F(ServerEvents, EventsAndServantsKnowThePeer) {
  std::unique_ptr<ConnectionInfo> asked;
  // Runs inside the operation, where a current client and servant exist. After the call the same
  // questions fail or give nothing.
  a->during_add = [&] {
    asked.reset(TAV_EXT::get_client_info(nullptr));
    EXPECT_EQ(CORBA_Object_var(TAV_EXT::get_current_implementation()).get(), a.get());
  };
  const auto key = wire::persistent_key(kOrder, kRepositoryId, "a");
  // The last bytes of the header name the caller, and the events repeat them as "by ann".
  ask(*peer, wire::request(kOrder, 1, key, "add", true, test::bytes_of("ann")).u32(1));
  EXPECT_THAT(tracer->take(),
              ElementsAre("a bind by ann", "a begin add by ann", "a end add by ann"));
  ASSERT_TRUE(asked);
  for (const ConnectionInfo* info : {asked.get(), &tracer->connection}) {
    EXPECT_STREQ(info->hostname, "127.0.0.1");
    EXPECT_EQ(info->port, peer->port());
    unsigned short port = 0;
    // Asks the system for the peer of the recorded descriptor, which shows that it belongs to the
    // connection.
    CORBA::string_free(TAVUtil::peer_addr(info->fd, port));
    EXPECT_EQ(port, peer->port());
  }
  EXPECT_THROW(TAV_EXT::get_client_info(a), CORBA_BAD_INV_ORDER);
  EXPECT_EQ(TAV_EXT::get_current_implementation(), nullptr);
}

TEST_F(ServerEvents, AClientThatBindTurnsAwayIsAskedAboutAgain) {
  tracer->react = [](const std::string& line) {
    if (line == "a bind") throw CORBA_NO_PERMISSION();
  };
  // The refused client was not noted as bound, so the second request raises the bind event again.
  // The operation never ran, which the total of 0 confirms.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(system_exception_in(ask(*peer, request("a", "add").u32(1))), "NO_PERMISSION");
    EXPECT_THAT(tracer->take(), ElementsAre("a bind", testing::StartsWith("a add raised")));
  }
  EXPECT_EQ(a->total(), 0);
}

TEST_F(ServerEvents, AServantKeepsTheGlobalHandlerUntilItIsDeactivated) {
  events_of("a", "__bind");
  registry().unreg_glob_impl_handler();
  EXPECT_THROW(registry().reg_obj_impl_handler(a, tracer), TAV_EXT::HandlerExists);
  // `a` took the global handler on when it was first used and keeps it. `b` had not been used
  // before the handler was removed, so it has none.
  EXPECT_THAT(events_of("a", "whoami"), ElementsAre("a begin whoami", "a end whoami"));
  EXPECT_THAT(events_of("b", "whoami"), IsEmpty());

  adapter.deactivate_obj(a);
  // Deactivation drops the servant's reference. The binding is forgotten with it, so the end of
  // the connection is silent.
  EXPECT_EQ(tracer->_ref_count(), 1u);
  EXPECT_THAT(hang_up(), IsEmpty());
}

TEST_F(ServerEvents, AnEndedConnectionIsNotMistakenForTheNextOne) {
  // A new connection may get the descriptor or address of the old one. If the old record lived on,
  // a later round would lack its "a bind".
  for (int i = 0; i < 5; ++i) {
    EXPECT_THAT(events_of("a", "__unbind"), ElementsAre("a bind", "a unbind"));
    EXPECT_THAT(hang_up(), IsEmpty());
  }
}

TEST_F(ServerEvents, AServantsBindingsDoNotPassToTheNextAtItsAddress) {
  std::optional<Servant> place;
  for (const char* name : {"first", "second"}) {
    // The second servant is built in the storage of the first, which is destroyed by that. Were
    // bindings kept by address alone, the first one's would be counted for its successor.
    adapter.obj_is_ready(&place.emplace(name));
    events_of(name, "__bind");
  }
  EXPECT_THAT(hang_up(), ElementsAre("second aborted"));
}

TEST_F(ServerEvents, AHandlerMayDestroyServantsWhenTheirClientIsGone) {
  for (const char* name : {"a", "a", "b", "b"}) events_of(name, "__bind");
  // Four bindings are open, two for each servant. The first event destroys both servants, so the
  // other three must be dropped without touching them.
  tracer->react = [&](const std::string&) { a = b = nullptr; };
  EXPECT_EQ(hang_up().size(), 1u);
}

TEST_F(ServerEvents, CallsWithinTheProcessAreHeardOnceTheServantIsIntercepted) {
  const idl::Holder<ClientTracer> client = new ClientTracer;
  registry().reg_glob_client_handler(client);
  // Without interception a call to a servant in the same process raises no server events, though
  // the servant does the work: its total is 1 afterwards and 2 after the next call.
  Probe_var(Probe::_bind("a"))->add(1);
  EXPECT_THAT(tracer->take(), IsEmpty());

  TAV_EXT::intercept(a);
  const Probe_var proxy = Probe::_bind("a");
  EXPECT_EQ(proxy->add(1), 2);
  EXPECT_THAT(tracer->take(), ElementsAre("a bind", "a begin add", "a end add"));
  // There is no connection behind a local call, so the port is 0 and the descriptor -1.
  EXPECT_EQ(tracer->connection.port, 0);
  EXPECT_EQ(tracer->connection.fd, -1);
  EXPECT_EQ(client->take().size(), 1u);
  EXPECT_EQ(client->connection.fd, -1);
  // Interception is for servants; a proxy is refused.
  EXPECT_THROW(TAV_EXT::intercept(proxy), CORBA_INV_OBJREF);
}

}  // namespace
}  // namespace probe
