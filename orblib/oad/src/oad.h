#pragma once

#include "orblib/CORBA/src/basic/repository_id.h"
#include "orblib/CORBA/src/idl/interface.h"
#include "orblib/oad/src/exceptions.h"
#include "orblib/oad/src/status.h"

namespace Activation {

/// The object activation daemon: a separate program, one to a host, that starts servers on demand.
/// Every pointer returned is the caller's. A nil description raises CORBA_BAD_PARAM, and nothing is
/// sent.
class OAD : public idl::Interface<OAD> {
 public:
  static constexpr const char* kInterfaceName = "Activation::OAD";
  static constexpr const char* kRepositoryId = TAV_REPOSITORY_ID("Activation/OAD");

  static const CORBA_TypeInfo _class_info;
  explicit OAD(const char* name = nullptr) : CORBA_Object(name, kProxy) {}

  // The implementations that the daemon holds.

  /// Gives the reference that stands for the implementation's object.
  virtual CORBA_Object* reg_implementation(TAVEXT_CreationImplDef* impl);
  virtual void change_implementation(TAVEXT_CreationImplDef* old_impl,
                                     TAVEXT_CreationImplDef* new_impl);
  virtual void unreg_implementation(const char* repository_id, const char* object_name);
  virtual void unreg_interface(const char* repository_id);
  virtual void unregister_all();
  virtual CORBA::Boolean destroy_on_unregister();
  virtual void destroy_on_unregister(CORBA::Boolean destroy);

  // Descriptions and reports.

  virtual TAVEXT_CreationImplDef* create_CreationImplDef();
  virtual TAVEXT_CreationImplDef* get_implementation(const char* repository_id,
                                                     const char* object_name);
  virtual char* generated_command(TAVEXT_CreationImplDef* impl);
  virtual char* generated_environment(TAVEXT_CreationImplDef* impl);
  virtual ImplementationStatus* get_status(const char* repository_id, const char* object_name);
  virtual ImplStatusList* get_status_interface(const char* repository_id);
  virtual ImplStatusList* get_status_all();

  // For clients. The meaning of `limit` is the daemon's; the locator passes -1.

  virtual CORBA_Object* lookup_interface(const char* repository_id, CORBA::Long limit);
  virtual CORBA_Object* lookup_implementation(const char* repository_id, const char* object_name,
                                              CORBA::Long limit);

  // For servers. `uid` tells the daemon which of them speaks.

  /// Says that `obj` is ready under the interface `id`, and gives the daemon's description of it.
  virtual TAVEXT_CreationImplDef* boa_activate_obj(CORBA_Object* obj, const char* id,
                                                   CORBA::Long uid);
  virtual void boa_deactivate_obj(CORBA_Object* obj, const char* id, CORBA::Long uid);
};

using OAD_ptr = OAD*;
using OAD_var = idl::Holder<OAD>;

/// The daemon of this host, found through the agents. Raises CORBA_NO_IMPLEMENT when there is none.
OAD_var local_oad();

}  // namespace Activation
