#pragma once

#include <memory>
#include <string>
#include <vector>

#include "orblib/tav/src/adapter/adapter_factory.h"
#include "orblib/tav/src/adapter/boa.h"
#include "orblib/tav/src/adapter/locator.h"
#include "orblib/tav/src/adapter/policy.h"
#include "orblib/tav/src/adapter/target_cache.h"
#include "orblib/tav/src/containers/var.h"
#include "orblib/tav/src/containers/vlist.h"
#include "orblib/tav/src/iop/object_id.h"
#include "orblib/tav/src/settings/property_list.h"

class CORBA_Exception;
class CORBA_TypeInfo;
class TAVActivatorHelper;
class TAVGIOPServer;
class TAVImplHelper;

namespace tav {
class ServantTable;
struct HelperTables;
}  // namespace tav

/// All of an object adapter that does not depend on a transport: it holds the servants that are
/// ready, finds them by object key and builds their references. Its properties are the "-OA" words.
class TAVAdapter : public CORBA_BOA, public TAVPropertyList {
 public:
  using Hook = void (*)(TAVAdapter*, TAVGIOPServer*);

  /// `agent` says whether servants are announced to the agents, unless "OAagent" does.
  TAVAdapter(const char* name, unsigned char agent);
  TAVAdapter(const char* name, int& argc, char* const* argv, const char* prefix,
             unsigned char agent);
  ~TAVAdapter() override;

  /// Takes the words that begin with `prefix` and applies the adapter's properties.
  void init(int& argc, char* const* argv, const char* prefix) override;

  /// The default adapter: the most recently built of those that exist.
  static TAVAdapter* _instance;

  // Life cycle (adapter.cpp).

  virtual unsigned char oa_is_alive() { return _state == State::kActive; }
  virtual void oa_mark_active();
  virtual void oa_mark_terminated();
  /// Serves requests until this adapter, or with one that never listened every adapter, is shut
  /// down.
  virtual void wait_for_shutdown();
  void impl_is_ready(CORBA_ImplementationDef* impl = nullptr) override;

  // The adapter tree (adapter.cpp). A child shares its parent's registrations and announces none.

  virtual void add(TAVAdapter* child);
  virtual void remove(TAVAdapter* child);
  /// The parent, or this adapter when it has none.
  virtual TAVAdapter* top_level_adapter() { return _parent ? _parent : this; }
  /// The child added last.
  virtual TAVAdapter* child_adapter() { return _child; }
  TAVAdapter*& parent() { return _parent; }
  TAVAdapter*& child() { return _child; }

  /// The policy that the activation daemon last gave for one of the servants.
  extension::Policy policy() const { return _policy; }
  void policy(extension::Policy policy);

  // Registration (registration.cpp).

  void obj_is_ready(CORBA_Object* obj, CORBA_ImplementationDef* impl = nullptr) override;
  void deactivate_obj(CORBA_Object* obj) override;
  /// Enters the servant in this adapter alone, and announces nothing.
  void _register_object(CORBA_Object* obj);
  void delay_registration(unsigned char delay) override { _delay_registration = delay; }
  unsigned char delay_registration() override { return _delay_registration; }
  /// Whether the servant is entered under its full id, as only transient servants are.
  virtual unsigned char is_registered(CORBA_Object* obj);
  /// A new list of new references to the servants that are not transient.
  TAVList<CORBA_Object*>* persistent_objects();

  // Servants built on demand (activation.cpp).

  void impl_is_ready(const char* service, TAVEXT_Activator* activator,
                     unsigned char block = 1) override;
  void deactivate_impl(CORBA_ImplementationDef* impl) override;
  /// Registers the helper here and in the children. Consumes one reference to it.
  void helper_is_ready(TAVImplHelper* helper);
  /// Registers a helper for `impl` in this adapter alone.
  void _register_impl(CORBA_ImplementationDef* impl);
  /// Lets go of `helper` when it is the one that serves `id`.
  void remove_activator_helper(TAVServiceId* id, TAVActivatorHelper* helper);

  // The activation daemon, which lies a layer above (orblib/oad/src/adapter_operations.cpp).

  CORBA_Object* create(const CORBA_OctetSequence& id, CORBA_InterfaceDef* intf,
                       CORBA_ImplementationDef* impl) override;
  void dispose(CORBA_Object* obj) override;
  void change_implementation(CORBA_Object* obj, CORBA_ImplementationDef* impl) override;
  CORBA_OctetSequence* get_id(CORBA_Object* obj) override;
  CORBA_OctetSequence* get_principal(CORBA_Object* obj, CORBA_Environment* env) override;

  // Keys and references (resolution.cpp).

  /// A new reference to the servant that has this key, or nil. May call an activator.
  virtual CORBA_Object* object_at(const CORBA_OctetSequence& key);
  /// The same; `hit` tells whether `cache` held the answer.
  CORBA_Object* object_at(const CORBA_OctetSequence& key, TargetCache& cache, unsigned char& hit);
  /// The same, and for ids already decoded, but an activator's failure is raised.
  CORBA_Object* _object_at(const CORBA_OctetSequence& key, TargetCache& cache, unsigned char& hit);
  CORBA_Object* _persistent_object_at(TAVPersistentId* id);
  CORBA_Object* _service_object_at(TAVServiceId* id);
  /// A new reference with the servant's full id as its key. Raises CORBA_BAD_PARAM for a proxy.
  virtual IOP::IOR* to_ior(CORBA_Object* obj);
  /// The same with the servant's short id.
  virtual IOP::IOR* key_ior(CORBA_Object* obj);
  /// A new profile with the adapter's address and `key`.
  virtual IOP::TaggedProfile* profile(CORBA_OctetSequence* key) = 0;

  /// Makes every cached key resolution stale.
  void flush() { ++_flush_count; }
  unsigned long flush_count() const { return _flush_count; }
  unsigned char& cache_target() { return _cache_target; }

  // The state of its servers (adapter.cpp).

  virtual void received_msg(TAVGIOPServer*) {}
  virtual void reply_sent(TAVGIOPServer*) {}
  /// The server's connection has ended with this exception.
  virtual void exception_raised(TAVGIOPServer*, const CORBA_Exception&) {}

  unsigned char& in_shutdown() { return _in_shutdown; }
  unsigned char& is_tsession() { return _is_tsession; }
  void short_of_filedescs(unsigned char is_short) { _short_of_descriptors = is_short; }
  void short_of_threads(unsigned char is_short) { _short_of_threads = is_short; }

  /// The seconds after which a silent connection is cold; 0 when connections do not cool.
  unsigned long connection_cooling_time() const;
  void connection_cooling_time(unsigned long seconds) { _cooling_time = seconds; }
  void connection_cold(TAVGIOPServer* server);
  /// Call the hook, or without one or without `use_hook`, received_msg and reply_sent.
  void after_receive(TAVGIOPServer* server, unsigned char use_hook);
  void after_reply(TAVGIOPServer* server, unsigned char use_hook);
  void atcool(Hook hook) { _at_cool = hook; }
  void after_receive(Hook hook) { _after_receive = hook; }
  void after_reply(Hook hook) { _after_reply = hook; }

 private:
  enum class State { kInitial, kActive, kTerminated };

  void use_agents(unsigned char by_default);

  void unregister_object(CORBA_Object* obj);
  void announce(CORBA_Object* obj);

  void register_helper(TAVImplHelper* helper);
  void register_service(TAVServiceId& id, CORBA_Object* servant);
  void unregister_service(TAVServiceId& id, CORBA_Object* servant);
  TAV_var<TAVActivatorHelper> activator_helper(TAVServiceId& id);
  /// Retires those that activate through `helper`, or with null all.
  void retire_activator_helpers(const TAVImplHelper* helper);

  IOP::IOR* make_ior(CORBA_Object& servant, TAVObjectId& id);

  State _state = State::kInitial;
  std::string _name;
  /// Null while servants are not announced.
  TAV_var<tav::Locator> _locator;
  unsigned char _delay_registration = 0;
  extension::Policy _policy = extension::SHARED_SERVER;

  std::vector<TAVAdapter*> _children;
  TAVAdapter* _parent = nullptr;
  TAVAdapter* _child = nullptr;

  std::unique_ptr<tav::ServantTable> _servants;
  std::unique_ptr<tav::HelperTables> _helpers;
  unsigned long _flush_count = 0;
  unsigned char _cache_target = 1;

  unsigned char _in_shutdown = 0;
  unsigned char _is_tsession = 0;
  bool _short_of_descriptors = false;
  bool _short_of_threads = false;
  unsigned long _cooling_time = 3;
  Hook _at_cool = nullptr;
  Hook _after_receive = nullptr;
  Hook _after_reply = nullptr;
};
