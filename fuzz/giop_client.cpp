// GIOP messages at a client. The input is the settings, a choice of key, a choice of call, and then
// one part for each connection that the client opens: all that its server sends.
#include "fuzz/support/exercises.h"
#include "fuzz/support/network.h"
#include "fuzz/support/sink.h"
#include "fuzz/support/target.h"
#include "orblib/base/src/process/assertion.h"
#include "tests/support/probe/serving.h"

namespace {

using fuzz::Sink;

class Server : public fuzz::Peer {
 public:
  explicit Server(fuzz::Input parts) : _parts(parts) {}

  std::optional<std::string> accept(int) override {
    if (_parts.empty()) return std::nullopt;
    return std::string(_parts.part());
  }

 private:
  fuzz::Input _parts;
};

/// Only the first and the last are located before the call.
CORBA_OctetSequence* choose_key(fuzz::Input& input) {
  switch (input.choice(4)) {
    case 0:
      return TAVPersistentId("IDL:Sink:1.0", "sink").convert();
    case 1:
      return TAVTransientId("IDL:Sink:1.0").convert();
    case 2:
      return TAVServiceId("sinks").convert();
    default:
      return new CORBA_OctetSequence(CORBA_OctetSequence::copy_of("foreign", 7));
  }
}

void describe(Sink& sink) {
  const CORBA_InterfaceDef_var definition = sink._get_interface();
  if (!definition.get()) return;
  const CORBA_InterfaceDef::FullInterfaceDescription_var all = definition->describe_interface();
}

/// With a result, an out argument, and an exception that only the request knows.
void call_dynamically(Sink& sink) {
  static CORBA_TypeCode* const failure =
      idl::exception_type("IDL:E:1.0", "E", {{"why", CORBA::_tc_any}});
  const CORBA_Request_var request = sink._request("dynamic");
  request->set_return_type(CORBA::_tc_any);
  request->_add(CORBA::ARG_OUT)->replace(CORBA::_tc_string, nullptr);
  request->exceptions()->add(failure);
  request->send_deferred();
  request->get_response();
}

constexpr void (*kCalls[])(Sink&) = {
    [](Sink& sink) { const CORBA_Any_var result = sink.any({}); },
    [](Sink& sink) { fuzz::exercise(CORBA_Object_var(sink.reference(nullptr)).in()); },
    [](Sink& sink) { const ObjLocation::DescSeqSeq_var result = sink.descriptions({}); },
    [](Sink& sink) { const Activation::ImplStatusList_var result = sink.statuses({}); },
    [](Sink& sink) { sink._is_a("IDL:Other:1.0"); },
    [](Sink& sink) { sink._non_existent(); },
    describe,
    call_dynamically,
};

}  // namespace

void fuzz::set_up() {
  probe::start_adapter();
  // No connection outlasts its run.
  probe::orb().connection_max_idle(0);
  // With a handler, replies pass through the interceptors too.
  const TAV_EXT::ClientEventHandler_var handler = new TAV_EXT::ClientEventHandler;
  TAV_EXT::HandlerRegistry::instance()->reg_glob_client_handler(handler);
}

void fuzz::run(Input input) {
  choose_settings(input);
  const CORBA_OctetSequence_var key = choose_key(input);
  const auto call = kCalls[input.choice(std::size(kCalls))];
  const Server server(input);
  {
    const IOP::IOR_var ior = TAVUtil::make_iiop_ior(*key, "IDL:Sink:1.0", "127.0.0.2", 1000);
    const Sink_var sink = Sink::_narrow(CORBA_Object_var(
        TAVUtil::convert(*ior, nullptr, /*connect=*/false, /*check_address=*/true)));
    // The second call meets whatever state the first has left.
    for (int i = 0; i < 2; ++i) attempt([&] { call(*sink); });
  }
  TAV_ASSERT(probe::orb().connection_count() == 0);
}
