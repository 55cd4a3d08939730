#include "orblib/oad/src/oad.h"

#include "orblib/CORBA/src/idl/invoke.h"
#include "orblib/tav/src/iop/util.h"

namespace Activation {

using Definition = TAVEXT_CreationImplDef;

const CORBA_TypeInfo OAD::_class_info = _describe(kInterfaceName, kRepositoryId);

CORBA_Object* OAD::reg_implementation(Definition* impl) {
  return idl::invoke<CORBA_Object*>(*this, "reg_implementation", impl);
}

void OAD::change_implementation(Definition* old_impl, Definition* new_impl) {
  idl::invoke(*this, "change_implementation", old_impl, new_impl);
}

void OAD::unreg_implementation(const char* repository_id, const char* object_name) {
  idl::invoke(*this, "unreg_implementation", repository_id, object_name);
}

void OAD::unreg_interface(const char* repository_id) {
  idl::invoke(*this, "unreg_interface", repository_id);
}

void OAD::unregister_all() { idl::invoke(*this, "unregister_all"); }

CORBA::Boolean OAD::destroy_on_unregister() {
  return idl::invoke<CORBA::Boolean>(*this, "_get_destroy_on_unregister");
}

void OAD::destroy_on_unregister(CORBA::Boolean destroy) {
  idl::invoke(*this, "_set_destroy_on_unregister", destroy);
}

Definition* OAD::create_CreationImplDef() {
  return idl::invoke<Definition*>(*this, "create_CreationImplDef");
}

Definition* OAD::get_implementation(const char* repository_id, const char* object_name) {
  return idl::invoke<Definition*>(*this, "get_implementation", repository_id, object_name);
}

char* OAD::generated_command(Definition* impl) {
  return idl::invoke<char*>(*this, "generated_command", impl);
}

char* OAD::generated_environment(Definition* impl) {
  return idl::invoke<char*>(*this, "generated_environment", impl);
}

ImplementationStatus* OAD::get_status(const char* repository_id, const char* object_name) {
  return idl::invoke<ImplementationStatus*>(*this, "get_status", repository_id, object_name);
}

ImplStatusList* OAD::get_status_interface(const char* repository_id) {
  return idl::invoke<ImplStatusList*>(*this, "get_status_interface", repository_id);
}

ImplStatusList* OAD::get_status_all() {
  return idl::invoke<ImplStatusList*>(*this, "get_status_all");
}

CORBA_Object* OAD::lookup_interface(const char* repository_id, CORBA::Long limit) {
  return idl::invoke<CORBA_Object*>(*this, "lookup_interface", repository_id, limit);
}

CORBA_Object* OAD::lookup_implementation(const char* repository_id, const char* object_name,
                                         CORBA::Long limit) {
  return idl::invoke<CORBA_Object*>(*this, "lookup_implementation", repository_id, object_name,
                                    limit);
}

Definition* OAD::boa_activate_obj(CORBA_Object* obj, const char* id, CORBA::Long uid) {
  return idl::invoke<Definition*>(*this, "boa_activate_obj", obj, id, uid);
}

void OAD::boa_deactivate_obj(CORBA_Object* obj, const char* id, CORBA::Long uid) {
  idl::invoke(*this, "boa_deactivate_obj", obj, id, uid);
}

OAD_var local_oad() { return OAD::_bind(nullptr, TAVUtil::reachable_address()); }

}  // namespace Activation
