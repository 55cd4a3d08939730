// The adapter's operations on the definitions that this host's activation daemon keeps.

#include "orblib/oad/src/oad.h"
#include "orblib/tav/src/adapter/adapter.h"
#include "orblib/tav/src/adapter/skel_info.h"
#include "orblib/tav/src/settings/global_table.h"

namespace {

/// A copy of `impl`. Raises CORBA_BAD_PARAM unless it is of the form that a daemon takes.
TAVEXT_CreationImplDef_var creation_form(CORBA_ImplementationDef* impl) {
  TAVEXT_CreationImplDef_var definition = TAVEXT_CreationImplDef::_narrow(impl);
  if (!definition.get()) throw CORBA_BAD_PARAM();
  return definition;
}

}  // namespace

CORBA_Object* TAVAdapter::create(const CORBA_OctetSequence& id, CORBA_InterfaceDef*,
                                 CORBA_ImplementationDef* impl) {
  const TAVEXT_CreationImplDef_var definition = creation_form(impl);
  definition->reference_data(id);
  try {
    return Activation::local_oad()->reg_implementation(definition);
  } catch (const CORBA_Exception&) {
    return nullptr;
  }
}

void TAVAdapter::dispose(CORBA_Object* obj) {
  if (!obj) throw CORBA_BAD_PARAM();
  if (!obj->_is_local()) throw CORBA_NO_PERMISSION();
  // Deactivation may release the servant, and a string that is null cannot travel.
  const CORBA_String_var id = obj->_repository_id();
  const CORBA_String_var name = obj->_object_name() ? obj->_object_name() : "";
  deactivate_obj(obj);
  Activation::local_oad()->unreg_implementation(id, name);
}

void TAVAdapter::change_implementation(CORBA_Object* obj, CORBA_ImplementationDef* impl) {
  if (!obj) throw CORBA_BAD_PARAM();
  const TAVEXT_CreationImplDef_var replacement = creation_form(impl);
  const CORBA_ImplementationDef_var current = obj->_get_implementation();
  if (!current.get()) throw CORBA_NO_IMPLEMENT();
  const TAVEXT_CreationImplDef_var replaced = creation_form(current);
  Activation::local_oad()->change_implementation(replaced, replacement);
}

CORBA_OctetSequence* TAVAdapter::get_id(CORBA_Object* obj) {
  const CORBA_ImplementationDef* const definition = TAVSkelInfo::of(obj).implementation();
  return definition ? new CORBA_OctetSequence(definition->reference_data()) : nullptr;
}

CORBA_OctetSequence* TAVAdapter::get_principal(CORBA_Object*, CORBA_Environment*) {
  CORBA_OctetSequence* const current = TAVGlobalTable::instance()->current_principal;
  return current ? CORBA_OctetSequence::_duplicate(current) : TAVGlobalTable::default_principal();
}
