#pragma once

class CORBA_Environment;
class CORBA_ImplementationDef;
class CORBA_InterfaceDef;
class CORBA_Object;
class CORBA_OctetSequence;
class TAVEXT_Activator;

/// The object adapter as applications see it. CORBA_ORB::BOA_init gives the process's one adapter
/// of each kind, which lives until the process ends.
class CORBA_BOA {
 public:
  /// A servant built or named under SCOPE_LOCAL is transient and never announced to the agents.
  enum RegistrationScope { SCOPE_GLOBAL = 0, SCOPE_LOCAL = 1 };

  CORBA_BOA(const CORBA_BOA&) = delete;
  CORBA_BOA& operator=(const CORBA_BOA&) = delete;
  virtual ~CORBA_BOA() = default;

  /// The adapter of that kind, built when need be; null for an unknown kind.
  static CORBA_BOA* instance(const char* name = "TSingle");
  static void scope(RegistrationScope scope);
  static RegistrationScope scope();

  /// Makes the servant reachable, without taking a reference to it, and announces a persistent one
  /// to the agents. With a nil `obj`, makes `impl` reachable: its activator builds the servant on
  /// demand. Raises CORBA_BAD_PARAM for a proxy and for a name that is taken.
  virtual void obj_is_ready(CORBA_Object* obj, CORBA_ImplementationDef* impl = nullptr) = 0;
  /// Readies `impl`, when given, and serves requests until the adapter is shut down.
  virtual void impl_is_ready(CORBA_ImplementationDef* impl = nullptr) = 0;
  /// Has `activator`, which stays the caller's, build the objects of a service on demand. With
  /// `block`, serves requests until the adapter is shut down.
  virtual void impl_is_ready(const char* service, TAVEXT_Activator* activator,
                             unsigned char block = 1) = 0;
  /// Withdraws a definition. Raises CORBA_OBJECT_NOT_EXIST when it was not ready here.
  virtual void deactivate_impl(CORBA_ImplementationDef* impl) = 0;
  /// Withdraws a servant; one that was not ready here is no error.
  virtual void deactivate_obj(CORBA_Object* obj) = 0;

  /// Registers `impl`, with `id` as its reference data, with this host's activation daemon. Gives
  /// the new object's reference, or nil when the daemon is out of reach or refuses. Raises
  /// CORBA_BAD_PARAM unless `impl` is a TAVEXT_CreationImplDef.
  virtual CORBA_Object* create(const CORBA_OctetSequence& id, CORBA_InterfaceDef* intf,
                               CORBA_ImplementationDef* impl) = 0;
  /// Withdraws a servant, then has the daemon forget it; the daemon's failures pass on. Raises
  /// CORBA_NO_PERMISSION for a proxy.
  virtual void dispose(CORBA_Object* obj) = 0;
  /// Has the daemon replace the servant's definition. Raises CORBA_NO_IMPLEMENT when it has none,
  /// and CORBA_BAD_PARAM unless both are TAVEXT_CreationImplDefs.
  virtual void change_implementation(CORBA_Object* obj, CORBA_ImplementationDef* impl) = 0;
  /// A copy of the reference data of the servant's definition, the caller's; null without one.
  virtual CORBA_OctetSequence* get_id(CORBA_Object* obj) = 0;
  /// The principal of the request being served, else the process's own, else null. The caller
  /// releases it.
  virtual CORBA_OctetSequence* get_principal(CORBA_Object* obj, CORBA_Environment* env) = 0;

  /// Stops accepting connections and ends impl_is_ready.
  virtual void shutdown() = 0;
  virtual void exit_impl_ready() { shutdown(); }

  /// The limit on accepted connections; 0 means none.
  virtual void connection_max(unsigned long limit) = 0;
  virtual unsigned long connection_max() = 0;
  virtual unsigned long connection_count() = 0;

  /// The process has one thread, so these are inert.
  virtual void thread_stack_size(unsigned long) {}
  virtual unsigned long thread_stack_size() { return 0; }
  virtual void thread_max(unsigned long) {}
  virtual unsigned long thread_max() { return 0; }

  /// While set, servants become reachable but are not announced.
  virtual void delay_registration(unsigned char delay) = 0;
  virtual unsigned char delay_registration() = 0;

 protected:
  CORBA_BOA() = default;
};
