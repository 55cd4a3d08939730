#include "orblib/locservice/src/resolver.h"

#include "orblib/base/src/process/scope.h"
#include "orblib/locservice/src/agent_impl.h"
#include "orblib/locservice/src/options.h"
#include "orblib/tav/src/adapter/boa.h"
#include "orblib/tav/src/core/corba_orb.h"

namespace {

AgentImpl* start_servant(CORBA_BOA& adapter) {
  const base::ScopeExit restore([kept = CORBA_BOA::scope()] { CORBA_BOA::scope(kept); });
  CORBA_BOA::scope(CORBA_BOA::SCOPE_LOCAL);

  idl::Holder<AgentImpl> servant = new AgentImpl(nullptr, LocateInitializer::_instance._debug);
  adapter.obj_is_ready(servant);
  return servant._retn();
}

}  // namespace

TAVLocationService TAVLocationService::_service;

CORBA_Object* TAVLocationService::resolve(CORBA_ORB* orb) {
  if (!_agent) {
    int no_words = 0;
    CORBA_BOA* const adapter = orb->BOA_init(no_words, nullptr);
    if (!adapter) throw CORBA_INITIALIZE();
    _agent = start_servant(*adapter);
  }
  return _agent->_this();
}
