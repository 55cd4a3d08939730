#pragma once

#include "orblib/tav/src/core/resolver.h"

class AgentImpl;

/// Supplies the initial reference "LocationService": one servant in this process, which the agents
/// never hear of. The first request for it starts the default adapter.
class TAVLocationService : public TAVResolver {
 public:
  static TAVLocationService _service;

  /// Raises CORBA_INITIALIZE when the ORB has no default adapter.
  CORBA_Object* resolve(CORBA_ORB* orb) override;

 private:
  TAVLocationService() : TAVResolver("LocationService") {}

  /// Its reference is never released: triggers and the adapter use it until the process ends.
  AgentImpl* _agent = nullptr;
};
