// The life of an object reference: its state, its count, its type and its name.

#include "orblib/CORBA/src/object/object.h"

#include <string>

#include "orblib/CORBA/src/basic/implementation_def.h"
#include "orblib/CORBA/src/object/object_hooks.h"
#include "orblib/CORBA/src/object/object_impl.h"
#include "orblib/tav/src/adapter/adapter.h"
#include "orblib/tav/src/adapter/skel_info.h"
#include "orblib/tav/src/core/orb_factory.h"
#include "orblib/tav/src/core/type_record.h"
#include "orblib/tav/src/settings/global_table.h"
#include "orblib/tav/src/stub/stub_info.h"

namespace {

bool scope_is_global() { return CORBA_BOA::scope() == CORBA_BOA::SCOPE_GLOBAL; }

void name_servant(TAVSkelInfo& skel, const char* name) {
  if (!name && skel.object_name() && *skel.object_name()) return;

  if (!name && TAVORBFactory::back_compat && scope_is_global()) {
    static long generated = 0;
    skel.object_name(("BackCompat" + std::to_string(generated++)).c_str());
  } else {
    skel.object_name(name);
  }
  const bool persistent = skel.object_name() && scope_is_global();
  skel.kind(persistent ? TAVSkelInfo::kPersistent : TAVSkelInfo::kTransient);
}

}  // namespace

TAVObjectImpl::TAVObjectImpl(CORBA_Object* object, Kind object_kind)
    : kind(object_kind),
      stub(kind == kProxy ? new TAVStubInfo(object) : nullptr),
      skel(kind == kServant ? new TAVSkelInfo(object) : nullptr) {}

TAVObjectImpl::~TAVObjectImpl() = default;

const CORBA_TypeInfo CORBA_Object::_class_info("CORBA::Object", "IDL:omg.org/CORBA/Object:1.0",
                                               &_factory, nullptr);

CORBA_Object::CORBA_Object(const char*, CORBA::Boolean proxy)
    : _impl(new TAVObjectImpl(this, proxy ? TAVObjectImpl::kProxy : TAVObjectImpl::kServant)) {
  if (!proxy && !scope_is_global()) _impl->skel->kind(TAVSkelInfo::kTransient);
}

CORBA_Object::~CORBA_Object() {
  _withdraw();
  if (tav::ObjectHooks::destroyed) tav::ObjectHooks::destroyed(this);
  TAVResource::_release(std::exchange(_impl, nullptr));
}

CORBA_Object* CORBA_Object::_factory() { return new CORBA_Object(nullptr, kProxy); }

TAVStubInfo* CORBA_Object::_stub() const { return _impl ? _impl->stub.get() : nullptr; }

TAVSkelInfo* CORBA_Object::_skel() const { return _impl ? _impl->skel.get() : nullptr; }

/// Takes leave while the state is still whole, since adapters and interceptors look at the object.
void CORBA_Object::_withdraw() {
  if (TAVSkelInfo* const skel = _skel()) skel->deactivate();
  if (TAVStubInfo* const stub = _stub()) stub->send_unbind();
}

CORBA_Object* CORBA_Object::_duplicate(CORBA_Object* object) {
  if (object) object->_ref();
  return object;
}

void CORBA_Object::_ref() {
  if (_impl) _impl->_ref();
}

void CORBA_Object::_release() {
  if (!_impl) return;
  if (_impl->_ref_count() == 1) _withdraw();
  // Whoever heard of the withdrawal may have taken a reference.
  if (_impl->_ref_count() == 1) {
    delete this;
  } else {
    _impl->_unref();
  }
}

CORBA::ULong CORBA_Object::_ref_count() const { return _impl ? _impl->_ref_count() : 0; }

void CORBA_Object::_transfer_impl(CORBA_Object& other) {
  if (&other == this || !other._impl) return;
  _withdraw();
  if (_impl) {
    other._impl->_set_ref_count(_impl->_ref_count());
    _impl->_set_ref_count(1);
    TAVResource::_release(std::exchange(_impl, nullptr));
  }
  _impl = std::exchange(other._impl, nullptr);
  if (_impl->skel) _impl->skel->servant(this);
  if (_impl->stub) _impl->stub->proxy(this);
}

const CORBA_TypeInfo* CORBA_Object::_type_info() const {
  const TAVSkelInfo* const skel = _skel();
  if (skel && skel->type_info()) return skel->type_info();
  if (skel && skel->servant() != this) return skel->servant()->_type_info();
  return &_class_info;
}

void* CORBA_Object::_safe_narrow(const CORBA_TypeInfo& type) const {
  auto* const self = const_cast<CORBA_Object*>(this);
  if (type == _class_info) return self;
  if (!_stub() || !self->_is_a(type.repository_id())) return nullptr;

  TAVTypeInfo& record = *type.impl();
  if (!record.hasStubFactory()) return nullptr;
  CORBA_Object_var proxy = record.createStub();
  proxy->_stub()->copy(self);
  proxy = record.wrap(proxy);

  void* const narrowed = proxy->_safe_narrow(type);
  if (narrowed) {
    // The caller adds the reference that keeps the proxy alive, so this one must not stay.
    TAVObjectImpl& state = *proxy._retn()->_impl;
    state._set_ref_count(state._ref_count() - 1);
  }
  return narrowed;
}

CORBA::Boolean CORBA_Object::_is_local() const { return _skel() != nullptr; }

CORBA::Boolean CORBA_Object::_is_bound() const {
  return _stub() ? _stub()->is_bound() : _is_local();
}

CORBA::Boolean CORBA_Object::_is_persistent() const {
  if (const TAVStubInfo* const stub = _stub()) {
    return stub->key_kind() == TAVObjectId::ID_PERSISTENT ||
           stub->key_kind() == TAVObjectId::ID_SERVICE;
  }
  return _skel() && _skel()->kind() != TAVSkelInfo::kTransient;
}

const char* CORBA_Object::_repository_id() const {
  return _stub() ? _stub()->repository_id() : _type_info()->repository_id();
}

const char* CORBA_Object::_interface_name() const { return _type_info()->interface_name(); }

const char* CORBA_Object::_object_name() const {
  if (_stub()) return _stub()->object_name();
  return _skel() ? _skel()->object_name() : nullptr;
}

void CORBA_Object::_object_name(const char* name) {
  if (_stub()) _stub()->object_name(name);
  if (_skel()) name_servant(*_skel(), name);
}

void CORBA_Object::_usesWChar() {
  if (_skel()) _skel()->uses_wide_characters(true);
}

void CORBA_Object::_service(const char* service_name, const CORBA_OctetSequence& id) {
  if (TAVSkelInfo* const skel = _skel()) {
    skel->implementation(new CORBA_ImplementationDef("*", service_name, id));
    skel->kind(TAVSkelInfo::kService);
  }
}

CORBA_BOA* CORBA_Object::_boa() const {
  TAVAdapter* adapter = TAVGlobalTable::instance()->adapter;
  if (!adapter && _skel() && !_skel()->adapters().empty()) adapter = _skel()->adapters().front();
  if (!adapter) adapter = TAVAdapter::_instance;
  return adapter ? adapter->top_level_adapter() : nullptr;
}
