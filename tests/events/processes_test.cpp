/*
 * Checks the events that bindings and calls cause when client and server are separate processes.
 * The fixture keeps a server running as a child and reads its trace line by line, while the events
 * on the client's side are gathered by a tracer in the test process. Killing a process stands for
 * a peer that vanishes, and starting the server again on the same port lets an old reference bind
 * again.
 */
#include <gmock/gmock.h>

#include "tests/events/tracers.h"
#include "tests/support/files.h"
#include "tests/support/probe/serving.h"
#include "tests/support/process.h"

namespace probe {
namespace {

using testing::ElementsAre;

// Puts the program and the options shared by server and clients in front, so a caller adds just
// the port or the reference.
test::Command traced(test::Command words) {
  words.insert(words.begin(), {test::built("tests/bin/traced_program"), "-ORBagent", "0",
                               "-OAagent", "0", "-OAipaddr", "127.0.0.1", "-ORBsendBind", "1"});
  return words;
}

/// A server that can be started again on its port.
class EventsAcrossProcesses : public testing::Test {
 protected:
  EventsAcrossProcesses() {
    start_adapter();
    start_server();
  }

  void start_server() {
    // The first line a server prints is its reference. Reading it also waits until the server is
    // up, which a call after a restart depends on.
    ior = server.emplace(traced({"-OAport", std::to_string(port)})).read_line();
  }
  void expect_trace(const Lines& lines) {
    for (const std::string& line : lines) EXPECT_EQ(server->read_line(), line);
  }
  Probe_var proxy() const {
    return Probe::_narrow(CORBA_Object_var(orb().string_to_object(ior.c_str())));
  }

  // Chosen once and kept, so that proxies made for one server find its successor.
  const std::uint16_t port = test::free_port();
  std::optional<test::Process> server;
  std::string ior;
  const idl::Holder<ClientTracer> tracer = new ClientTracer;
};

TEST_F(EventsAcrossProcesses, BindOperationUnbindKilledClientAndReconnection) {
  EXPECT_EQ(test::run(traced({ior})).out, "1\n");
  expect_trace({"far bind", "far begin add", "far end add", "far unbind"});

  test::Process killed(traced({ior}));
  // The server is still the same and goes on counting, hence 2 after 1. Waiting for this line
  // makes sure that the call is over before the client is killed.
  EXPECT_EQ(killed.read_line(), "2");
  killed.stop(SIGKILL);
  // A client that is killed sends no unbind, so the server learns of its end from the connection
  // alone.
  expect_trace({"far bind", "far begin add", "far end add", "far aborted"});

  registry().reg_glob_client_handler(tracer);
  const Probe_var far = proxy();
  far->bump();
  EXPECT_THROW(far->fail(kUser), Refused);
  expect_trace({"far bind", "far begin bump", "far begin fail", "far fail raised probe::Refused"});
  EXPECT_THAT(tracer->take(), ElementsAre("far bound"));
  EXPECT_STREQ(tracer->connection.hostname, "127.0.0.1");
  EXPECT_EQ(tracer->connection.port, port);
  EXPECT_GE(tracer->connection.fd, 0);

  server->stop(SIGKILL);
  start_server();
  far->stop();
  // The proxy notices the loss at this call, binds to the new server and completes the call there.
  EXPECT_THAT(tracer->take(), ElementsAre("far lost", "far rebound"));
  const test::Outcome outcome = server->wait();
  EXPECT_EQ(outcome.out, "far bind\nfar begin stop\nfar end stop\n");
  EXPECT_EQ(outcome.status, 0);
}

TEST_F(EventsAcrossProcesses, AHandlerThatCameAfterItsProxyHearsInPlaceOfTheGlobalOne) {
  const Probe_var older_than_the_registry = proxy();
  // The call binds the proxy while there is no registry yet. Its later loss has to be reported all
  // the same.
  older_than_the_registry->add(1);
  const idl::Holder<ClientTracer> global = new ClientTracer;
  registry().reg_glob_client_handler(global);
  registry().reg_obj_client_handler(older_than_the_registry, tracer);

  server->stop(SIGKILL);
  EXPECT_THROW(older_than_the_registry->add(1), CORBA_NO_IMPLEMENT);
  // A fresh proxy has no handler of its own, so its failure goes to the global one. The older
  // proxy's events reached its own handler and not the global one.
  EXPECT_THROW(proxy()->add(1), CORBA_NO_IMPLEMENT);
  EXPECT_THAT(tracer->take(), ElementsAre("far lost", "far not rebound"));
  EXPECT_THAT(global->take(), ElementsAre("far not bound"));
}

TEST_F(EventsAcrossProcesses, ProxiesOlderThanTheRegistryReportEachLossOnce) {
  struct Idle : TAVClientInterceptorFactory {
    TAVClientInterceptor* create(CORBA_Object* obj) override {
      return new TAVClientInterceptor(obj);
    }
  } idle;
  const Probe_var bare = proxy();
  bare->add(1);
  // The factory is registered just while the second proxy is made, so one proxy has an interceptor
  // from before the registry and the other has none.
  TAVChainClientIntercepFactory::add(&idle);
  const Probe_var intercepted = proxy();
  TAVChainClientIntercepFactory::remove(&idle);
  registry().reg_glob_client_handler(tracer);

  // Twice each, since binding again may bring a proxy new interceptors.
  for (Probe* far : {bare.in(), bare.in(), intercepted.in(), intercepted.in()}) {
    far->add(1);
    // Throws away the events so far, so that what is taken below belongs to the loss.
    tracer->take();
    server->stop(SIGKILL);
    start_server();
    // The new server counts from zero, so the sum is 1 again.
    EXPECT_EQ(far->add(1), 1);
    EXPECT_THAT(tracer->take(), ElementsAre("far lost", "far rebound"));
  }
}

TEST_F(EventsAcrossProcesses, TheHandlerIsLookedUpAtEachEvent) {
  const Probe_var far = proxy();
  registry();
  far->add(1);
  registry().reg_obj_client_handler(far, idl::Holder<ClientTracer>(new ClientTracer));
  // The proxy's own handler is gone again before anything happens, so the global one registered
  // next must hear the loss.
  registry().unreg_obj_client_handler(far);
  registry().reg_glob_client_handler(tracer);
  // The handler unregisters itself at the first event. The failure to bind again then finds no
  // handler, and the trace ends with the loss.
  tracer->react = [](const std::string&) { registry().unreg_glob_client_handler(); };

  server->stop(SIGKILL);
  EXPECT_THROW(far->add(1), CORBA_NO_IMPLEMENT);
  EXPECT_THAT(tracer->take(), ElementsAre("far lost"));
}

}  // namespace
}  // namespace probe
