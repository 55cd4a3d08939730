/*
 * Keeps a definition in the helper's own skeleton and turns it into servants on demand. The
 * constructor stores the copy there, and both building a servant and handing one back read it
 * again through activation_of(), so a definition without an activator makes either step do
 * nothing. The first _safe_narrow() builds the helper's own servant and keeps it in _target; from
 * then on type questions go to that servant, and the destructor returns it. Servants that callers
 * get from activate() directly are not remembered here.
 */
#include "orblib/tav/src/adapter/impl_helper.h"

#include <memory>

#include "orblib/CORBA/src/basic/implementation_def.h"
#include "orblib/tav/src/adapter/activator.h"
#include "orblib/tav/src/adapter/skel_info.h"

namespace {

/// A copy of the helper's definition; null unless it names an activator.
std::unique_ptr<TAVEXT_ActivationImplDef> activation_of(const TAVImplHelper& helper) {
  std::unique_ptr<TAVEXT_ActivationImplDef> definition(
      TAVEXT_ActivationImplDef::_narrow(helper._skel()->implementation()));
  if (definition && !definition->activator()) definition.reset();
  return definition;
}

// Falls back to the wildcard's type information for an interface that was never registered, so
// _type is not null.
const CORBA_TypeInfo* type_of(CORBA_ImplementationDef& impl) {
  const CORBA_TypeInfo* registered = CORBA_TypeInfo::type_info(impl.interface_name());
  return registered ? registered : &TAVImplHelper::_class_info;
}

}  // namespace

const CORBA_TypeInfo TAVImplHelper::_class_info(kAnyInterface, kAnyInterface, CORBA_ObjectFactory{},
                                                CORBA_Object::_desc(), nullptr);

TAVImplHelper::TAVImplHelper(CORBA_ImplementationDef* impl)
    : _type(type_of(*impl)), _id(id_of(*impl)) {
  _skel()->implementation(impl->_copy());
  _skel()->object_name(impl->object_name());
}

TAVImplHelper::~TAVImplHelper() {
  if (!_target) return;
  try {
    if (const auto definition = activation_of(*this)) {
      definition->activator()->deactivate(_duplicate(_target), definition.get());
    }
  } catch (...) {
    // The definition is withdrawn whatever the activator thinks of it.
  }
}

// With interface "*" and name "bank" the id is a service id made of the name and the reference
// data; with interface "Account" it is a persistent id of "Account" and "bank", and the reference
// data play no part.
TAV_var<TAVObjectId> TAVImplHelper::id_of(CORBA_ImplementationDef& impl) {
  if (idl::compare_strings(impl.interface_name(), kAnyInterface) == 0) {
    return new TAVServiceId(impl.object_name(), impl.reference_data());
  }
  return new TAVPersistentId(impl.interface_name(), impl.object_name());
}

CORBA_Object* TAVImplHelper::activate(const CORBA_OctetSequence* reference_data) const {
  const auto definition = activation_of(*this);
  if (!definition) return nullptr;
  if (reference_data) definition->reference_data(*reference_data);
  return definition->activator()->activate(definition.get());
}

const CORBA_TypeInfo* TAVImplHelper::_type_info() const {
  return _target ? _target->_type_info() : _type;
}

void* TAVImplHelper::_safe_narrow(const CORBA_TypeInfo& type) const {
  if (!_target) {
    CORBA_Object_var built = activate();
    // The activator may have run the dispatcher, and a request from there be using its own.
    if (!_target) _target = built._retn();
  }
  // When the activator gave nothing, _target is still empty, so the next call tries to activate
  // again.
  return _target ? _target->_safe_narrow(type) : nullptr;
}
