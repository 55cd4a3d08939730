#pragma once

#include "orblib/base/src/agent/provider.h"
#include "orblib/base/src/collections/set.h"
#include "orblib/locservice/src/skeletons.h"

class DSUser;
class TAVORB;

/// The servant of the location service. It answers from the registrations that the agents hold.
///
/// With "-LOCverify" a listing calls the objects that it lists, and so runs the dispatcher: another
/// listing or a trigger's notification may then run inside it.
class AgentImpl : public _sk_ObjLocation::_sk_Agent {
 public:
  AgentImpl(const char* name, unsigned char debug) : _sk_Agent(name), _debug(debug) {}

  ObjLocation::ObjSeqSeq* all_available() override;
  ObjLocation::HostnameSeq* all_agent_locations() override;
  ObjLocation::DescSeq* all_instances_descs(const char* id) override;
  ObjLocation::DescSeq* all_replica_descs(const char* id, const char* name) override;
  ObjLocation::ObjSeq* all_instances(const char* id) override;
  ObjLocation::ObjSeq* all_replica(const char* id, const char* name) override;
  CORBA::Boolean willRefreshOADs() override { return _willRefresh; }
  void willRefreshOADs(CORBA::Boolean refresh) override { _willRefresh = refresh; }
  ObjLocation::DescSeqSeq* all_available_descs() override;
  ObjLocation::RepositoryIdSeq* all_repository_ids() override;
  void reg_trigger(const ObjLocation::TriggerDesc& desc,
                   ObjLocation::TriggerHandler* handler) override;
  void unreg_trigger(const ObjLocation::TriggerDesc& desc,
                     ObjLocation::TriggerHandler* handler) override;

  // Shared with the triggers.

  /// A new reference to the object registered under `name`, not yet connected; nil when the
  /// registration carries no valid reference.
  CORBA_Object* _objectFromRegisteredName(const DSName& name);

  /// Fills all of `desc` but `activable`. `id`, when given, stands in place of the repository id in
  /// a persistent key. Raises CORBA_INV_OBJREF for a reference without an IIOP profile.
  void _convert(const DSProvider* provider, ObjLocation::Desc& desc, const char* id);

  /// Whether the registration lies at the address of an activation daemon, and is not its own.
  bool _isActivable(const DSProvider& provider) const;

  /// Asks the object whether it exists. Reports one that does not, or cannot be reached, to the
  /// agent that holds its registration.
  static bool answers_or_is_reported(CORBA_Object& object, const DSProvider& provider);

  const CORBA::Boolean _debug;

 private:
  enum SearchType { kOrdinaryOnly = 0, kBothKinds = 2 };

  /// The registrations under one name. Neither set is null.
  struct Providers {
    base::Ref<DSSet> ordinary;
    base::Ref<DSSet> oad;
  };

  // Asking the agents

  static DSUser& _getAgent();
  void _checkDSUserReturn(const char* operation, int status) const;
  /// Takes over the answer of the agent client; no set counts as an empty one.
  base::Ref<DSSet> checked(const char* operation, DSSet* answer, int status) const;
  Providers _retrieve_providers(const char* id, const char* name, SearchType search);
  Providers all_providers(const char* id, const char* name);

  // Telling activable registrations from others

  void _refreshSetOfOADs();
  base::Ref<DSSet> _setOfOADaddrs();
  void _moveActivableProviders(DSSet& oad, DSSet& ordinary) const;
  static bool _isOAD(const DSProvider& provider);

  // From registrations to objects

  TAVORB* _orb();
  /// The provider's object; nil when it has none, or when "-LOCverify" finds it gone.
  CORBA_Object_var _checkProviderExistence(const DSProvider& provider, bool activable);
  bool verify(CORBA_Object& object, const DSProvider& provider);
  static bool _isService(CORBA_Object* object);

  // Listings

  void _addDescsToSequence(ObjLocation::DescSeq& descs, const DSSet& providers, bool activable,
                           const char* id);
  ObjLocation::DescSeq* all_descs(const char* id, const char* name);
  ObjLocation::ObjSeq* all_objects(const char* id, const char* name);
  template <class Groups, class Group>
  Groups* for_every_repository_id(Group* (AgentImpl::*list)(const char*));

  CORBA::Boolean _willRefresh = true;
  /// The `DSAddr` of each activation daemon; null before the first listing and after a failure.
  base::Ref<DSSet> _oadAddrs;
  TAVORB* _orbCache = nullptr;
};
