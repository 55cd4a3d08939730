#include "orblib/tav/src/adapter/activator_helper.h"

#include "orblib/base/src/process/assertion.h"
#include "orblib/tav/src/adapter/adapter.h"
#include "orblib/tav/src/adapter/skel_info.h"

TAVActivatorHelper::TAVActivatorHelper(const TAVServiceId& id, TAVImplHelper* helper,
                                       TAVAdapter& adapter, CORBA_Object* target)
    : _helper(helper), _id(new TAVServiceId(id)), _adapter(adapter) {
  helper->_ref();
  if (target) _activate(target);
}

TAVActivatorHelper::~TAVActivatorHelper() {
  TAV_ASSERT(_state == DESTROYED && _target == CORBA::Object::_nil());
}

TAVActivatorHelper::State TAVActivatorHelper::target(CORBA_Object*& out,
                                                     const CORBA_OctetSequence&) const {
  if (_state == ACTIVE) out = CORBA_Object::_duplicate(_target);
  return _state;
}

CORBA_Object* TAVActivatorHelper::activate(const CORBA_OctetSequence& id_octets) {
  if (_state != INACTIVE) return CORBA_Object::_duplicate(_target);
  // The activator is free to withdraw the service meanwhile.
  const idl::Holder<TAVImplHelper> helper = _helper;
  CORBA_Object_var servant = helper->activate(&id_octets);
  _activate(servant);
  return servant._retn();
}

void TAVActivatorHelper::_activate(CORBA_Object* servant) {
  if (!servant || !servant->_skel()) throw CORBA_BAD_PARAM();
  if (_state == DESTROYED || servant == _target) return;
  servant->_skel()->addActivatorHelper(this);
  if (_target) _target->_skel()->removeActivatorHelper(this);
  _target = servant;
  _state = ACTIVE;
}

void TAVActivatorHelper::deactivate() {
  _target = nullptr;
  if (_state != DESTROYED) _state = DEACTIVATED;
}

void TAVActivatorHelper::clear_target() {
  _target = nullptr;
  if (_state != DEACTIVATED && _state != DESTROYED) _state = CLEARED;
}

void TAVActivatorHelper::target_destruct() {
  _target = nullptr;
  if (_state == DEACTIVATED) {
    retire();
  } else if (_state != DESTROYED) {
    _state = INACTIVE;
  }
}

void TAVActivatorHelper::wait_for_destruction() const { TAV_ASSERT(_state != DEACTIVATED); }

void TAVActivatorHelper::retire() {
  const auto alive = TAV_var<TAVActivatorHelper>::share(this);
  _target = nullptr;
  _state = DESTROYED;
  _adapter.remove_activator_helper(id(), this);
  _helper = nullptr;
}
