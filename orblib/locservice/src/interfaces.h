// The interfaces of the IDL module ObjLocation, and at once their proxies.
#pragma once

#include "orblib/CORBA/src/idl/interface.h"
#include "orblib/locservice/src/types.h"

namespace ObjLocation {

/// What a client implements to hear of implementations that come and go. A callback that raises
/// anything but CORBA_BAD_OPERATION loses its trigger.
class TriggerHandler : public idl::Interface<TriggerHandler> {
 public:
  static const CORBA_TypeInfo _class_info;
  explicit TriggerHandler(const char* name = nullptr) : CORBA_Object(name, kProxy) {}

  virtual void impl_is_down(const Desc& desc);
  virtual void impl_is_ready(const Desc& desc);
};

/// The location service, behind the initial reference "LocationService". Every listing asks all
/// agents of the domain anew, leaves out registrations without a usable reference, and raises
/// `Fail` when the agents cannot be asked. The sequences returned are the caller's.
class Agent : public idl::Interface<Agent> {
 public:
  static const CORBA_TypeInfo _class_info;
  explicit Agent(const char* name = nullptr) : CORBA_Object(name, kProxy) {}

  /// `all_instances` of each of `all_repository_ids`.
  virtual ObjSeqSeq* all_available();
  /// The agents' host names, beginning with the one that the service is logged in with.
  virtual HostnameSeq* all_agent_locations();

  /// Those started by hand come first, then the activable ones.
  virtual DescSeq* all_instances_descs(const char* repository_id);
  virtual DescSeq* all_replica_descs(const char* repository_id, const char* instance_name);
  virtual ObjSeq* all_instances(const char* repository_id);
  virtual ObjSeq* all_replica(const char* repository_id, const char* instance_name);

  /// Whether each listing first asks where the activation daemons are; at first it does. The
  /// answer decides which ordinary registrations count as activable.
  virtual CORBA::Boolean willRefreshOADs();
  virtual void willRefreshOADs(CORBA::Boolean refresh);

  /// `all_instances_descs` of each of `all_repository_ids`.
  virtual DescSeqSeq* all_available_descs();
  /// The most derived interface of every registered object, each once.
  virtual RepositoryIdSeq* all_repository_ids();

  /// Both take effect in the service's next dispatcher cycle, and raise CORBA_BAD_PARAM for a nil
  /// handler. Each registration needs a removal of its own.
  virtual void reg_trigger(const TriggerDesc& desc, TriggerHandler* handler);
  virtual void unreg_trigger(const TriggerDesc& desc, TriggerHandler* handler);
};

using TriggerHandler_ptr = TriggerHandler*;
using TriggerHandler_var = idl::Holder<TriggerHandler>;
using Agent_ptr = Agent*;
using Agent_var = idl::Holder<Agent>;

}  // namespace ObjLocation
