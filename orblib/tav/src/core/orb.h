#pragma once

#include "orblib/CORBA/src/basic/string_var.h"
#include "orblib/CORBA/src/object/type_info.h"
#include "orblib/tav/src/core/corba_orb.h"
#include "orblib/tav/src/iop/iop.h"
#include "orblib/tav/src/settings/property_list.h"

class TAVGIOPConn;

/// The ORB of one profile tag, and the store of its "-ORB" properties.
class TAVORB : public CORBA_ORB, public TAVPropertyList {
 public:
  TAVORB(const char* name, CORBA::ULong tag);
  /// Also takes the words that begin with `prefix` out of the arguments.
  TAVORB(const char* name, CORBA::ULong tag, int& argc, char* const* argv, const char* prefix);
  ~TAVORB() override;

  /// The ORB constructed last; null before the first.
  static inline TAVORB* _last_instance = nullptr;

  /// Whether ORB_init has been called; a non-zero argument records that it has.
  static CORBA::Boolean inited(CORBA::Boolean set = false);

  const char* name() const { return _name; }
  CORBA::ULong profile_tag() const { return _tag; }
  /// Whether the locator may ask the agents ("ORBagent").
  CORBA::Boolean agent_lookup() const { return _agent_lookup; }
  void agent_lookup(CORBA::Boolean allowed) { _agent_lookup = allowed; }

  /// Takes more words, then applies the properties again.
  void init(int& argc, char* const* argv, const char* prefix) override;
  /// Applies the connection limits and the agent switch.
  virtual void update();

  CORBA_BOA* BOA_init(int& argc, char* const* argv, const char* boa_id = nullptr) override;
  char* object_to_string(CORBA_Object* object) override;
  CORBA_Object* string_to_object(const char* text) override;
  CORBA_Object* bind(const char* interface_name, const char* object_name = nullptr,
                     const char* host = nullptr,
                     const CORBA_BindOptions* options = nullptr) override;
  void create_environment(CORBA_Environment*& environment) override;
  void connection_max(CORBA::ULong limit) override;
  CORBA::ULong connection_max() override;
  CORBA::ULong connection_count() override;
  void connection_max_idle(CORBA::ULong seconds) override;

  // Locating. A connection returned has one user for the caller; time-outs are seconds, 0 for no
  // limit, and raise CORBA_NO_RESPONSE. Both may run the dispatcher.

  /// A connection to the process that serves `ior`, or null when it cannot be reached. Forwards
  /// replace `ior`; too many of them raise CORBA_TRANSIENT. Its attempts count with those of the
  /// call under way (`idl::Attempts`).
  static TAVGIOPConn* locate_object(IOP::IOR& ior, CORBA::ULong timeout);
  /// `connection`, when its peer serves `ior`. Raises CORBA_TRANSIENT after a forward.
  virtual TAVGIOPConn* _locate(TAVGIOPConn* connection, IOP::IOR& ior, CORBA::ULong timeout);

  // Profiles. Pointers returned are the caller's; a malformed profile raises CORBA_INV_OBJREF.

  /// A reference without an address, for the locator to complete. Raises CORBA_BAD_PARAM when
  /// `host` is given and does not resolve.
  virtual IOP::IOR* make_ior(const char* repository_id, const char* object_name, const char* host);
  virtual IOP::TaggedProfile replace_profile_key(const IOP::TaggedProfile& profile,
                                                 const CORBA_OctetSequence& key);
  virtual CORBA_OctetSequence* object_key(const IOP::TaggedProfile& profile);
  virtual void pretty_print(TAVostream& out, const IOP::TaggedProfile& profile);

  // Smart proxies and object wrappers. An unknown interface raises CORBA_BAD_PARAM.

  virtual void register_stub_factory(const char* interface_name, CORBA_ObjectFactory factory);
  virtual void unregister_stub_factory(const char* interface_name);
  virtual void register_objwrap_factory(const char* interface_name, CORBA_ObjectFactory factory,
                                        CORBA::Boolean remote);
  virtual void unregister_objwrap_factory(const char* interface_name, CORBA_ObjectFactory factory,
                                          CORBA::Boolean remote);

 private:
  void read_agent_switch();

  CORBA_String_var _name;
  CORBA::ULong _tag;
  CORBA::Boolean _agent_lookup = true;
};
