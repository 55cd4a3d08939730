#pragma once

#include "orblib/base/src/agent/provider.h"
#include "orblib/oad/src/oad.h"
#include "orblib/tav/src/adapter/locator.h"
#include "orblib/tav/src/containers/dictionary.h"
#include "orblib/tav/src/containers/unique_id.h"
#include "orblib/tav/src/containers/var.h"
#include "orblib/tav/src/iop/object_id.h"

class DSUser;
class TAVORB;
class TAVSkelInfo;

/// An agent's answer: the provider that it named, and the reference that this stands for.
struct TAVLocHelper {
  base::Ref<DSProvider> _provider;
  IOP::IOR _ior;
};

/// What a bind was looking for, kept in case it fails.
class TAVLocationClosureData : public TAVClosureData {
 public:
  TAVLocationClosureData(TAV_var<TAVPersistentId> id, const char* host_hint)
      : _oid(std::move(id)), _host(host_hint) {}

  TAV_var<TAVPersistentId> _oid;
  /// Null or empty for any host.
  CORBA_String_var _host;
};

/// The ORB's link to the location agents. The locator at the head of the bind chain finds objects
/// by interface and name, and finds a replica when one fails; that of an adapter advertises its
/// servants. Failures of agents and daemons are never reported: nothing is found, or nothing is
/// advertised. With "ORBagent" off, no agent is spoken to.
class TAVLocation : public tav::Locator {
 public:
  /// `adapter`, null for the bind chain's locator, must outlive it. Contacts nobody.
  explicit TAVLocation(TAVAdapter* adapter);

  /// The ORB's agent switch; 0 when there is no ORB.
  unsigned char agent_lookup();

  // Binding (binding.cpp). Each answers 1 when it has put another reference into `ior`.

  /// Completes a reference whose only profile is a locator profile. Raises CORBA_BAD_PARAM for one
  /// without profiles, and CORBA_INV_OBJREF for an unreadable profile.
  unsigned char bind(IOP::IOR& ior, CORBA_Object* obj, TAVClosure& closure) override;
  unsigned char rebind(IOP::IOR& ior, CORBA_Object* obj, TAVClosure& closure) override;
  /// Reports the provider as suspect and, where the proxy's options allow, looks for another. Once
  /// a proxy has been bound, that is a replica: an object with the interface and name in its key.
  unsigned char bind_failed(IOP::IOR& ior, CORBA_Object* obj, TAVClosure& closure) override;
  unsigned char rebind_failed(IOP::IOR& ior, CORBA_Object* obj, TAVClosure& closure) override;

  // Finding (finding.cpp). A reference returned is the caller's, and null when nothing was found.
  // `object_name` and `host`, a dotted address, may be null or empty.

  /// Waits up to a minute for the agent, unless an earlier answer may be used ("ORBcacheDSQuery").
  /// When the agent has forgotten the name, its last answer is given once more.
  IOP::IOR* locate(const char* repository_id, const char* object_name, const char* host);
  /// `mark_suspect`, then `locate`. The object of a service keeps the key that `failed` has.
  IOP::IOR* relocate(const IOP::IOR& failed, const char* repository_id, const char* object_name,
                     const char* host);
  /// Reports the provider last found under these names, and puts its key into `ior`. Always null.
  IOP::IOR* mark_suspect(const char* repository_id, const char* object_name, const char* host,
                         IOP::IOR& ior);
  /// The reference that the provider carries, or else one to its address with `key`. Never null.
  IOP::IOR* get_ior(const DSProvider& provider, CORBA_OctetSequence* key,
                    const char* repository_id);
  /// Whether one of the reference's IIOP profiles takes a connection.
  unsigned char is_alive(IOP::IOR& ior);

  // Advertising (advertising.cpp)

  /// Advertises a servant under each of its interfaces that this host's daemon does not claim.
  void register_object(CORBA_Object* obj) override;
  /// Withdraws what was advertised, whatever has become of the servant's reference, name or class.
  void unregister_object(CORBA_Object* obj) override;
  /// The same for a definition, at the adapter's address. No daemon hears of it.
  void register_impl(CORBA_ImplementationDef* impl);
  void unregister_impl(CORBA_ImplementationDef* impl);

  /// One interface of a servant, then its bases, depth first.
  void _register_type(const CORBA_TypeInfo* type, const char* object_name,
                      DSServiceType service_type, const DSAddr& address, CORBA_Object* obj,
                      DSResource* payload);
  void _unregister_type(const CORBA_TypeInfo* type, const char* object_name,
                        DSServiceType service_type, const DSAddr& address, CORBA_Object* obj,
                        DSResource* payload);
  /// One provider for each form of the name: with and without the address and the object name.
  void _register_impl(const char* id, const char* object_name, DSServiceType service_type,
                      const DSAddr& address, DSResource* payload, const char* separator);
  void _unregister_impl(const char* id, const char* object_name, DSServiceType service_type,
                        const DSAddr& address, DSResource* payload, const char* separator);

  // This host's activation daemon (daemon.cpp)

  /// Tells the daemon that a servant has come or gone. Gives its description of one that has come,
  /// the caller's, or null. May run the dispatcher.
  TAVEXT_CreationImplDef* _informOAD(const CORBA_TypeInfo* type, CORBA_Object* obj,
                                     unsigned char activate);

 private:
  /// What the agents hear of a servant or a definition.
  struct Advertisement {
    Advertisement(const IOP::IOR& ior, const CORBA_TypeInfo* interface, const char* name);

    const CORBA_TypeInfo* type;
    CORBA_String_var object_name;
    DSAddr address;
    base::Ref<DSName> payload;
  };
  /// DSUser::registerProvider or DSUser::removeProvider.
  using AgentRequest = int (DSUser::*)(DSProvider*);

  void report_suspect(const CORBA_String_var& name);
  void report_aliases(const IOP::IOR& failed, const TAVPersistentId& id);

  void tell_agent(AgentRequest request, const char* id, const char* object_name,
                  DSServiceType service_type, const DSAddr& address, DSResource* payload,
                  const char* separator);
  void tell_agent(AgentRequest request, const CORBA_ImplementationDef* impl);

  void find_oad();
  void leave_to_oad(TAVSkelInfo& servant, const TAVEXT_CreationImplDef& description);

  TAVAdapter* _adapter;
  TAVORB* _orb = nullptr;

  Activation::OAD_var _oad;
  CORBA::Long _oad_uid = 0;
  bool _oad_tried = false;
  /// Whether a daemon that was not found is sought again at every registration.
  bool _oad_retry;

  /// The agents' last answers, by the name asked for.
  TAVDictionary<CORBA_String_var, TAVLocHelper> _cache;
  /// By the servant's short id, which is never used twice.
  TAVDictionary<TAVUniqueId, Advertisement> _advertised;
};
