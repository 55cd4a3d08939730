#include "orblib/tav/src/core/type_record.h"

#include <algorithm>
#include <cstring>

#include "orblib/CORBA/src/exceptions/system_exceptions.h"
#include "orblib/CORBA/src/object/object.h"
#include "orblib/base/src/process/assertion.h"
#include "orblib/base/src/process/immortal.h"

namespace {

/// The keys point into the records.
struct Registry {
  TAVDictionary<TAVStringWrapper, TAVTypeInfo*> _intfcDict;
  TAVDictionary<TAVStringWrapper, TAVTypeInfo*> _idDict;
};

Registry& registry() {
  static base::Immortal<Registry> records;
  return *records;
}

}  // namespace

TAVTypeInfo::TAVTypeInfo(const char* interface_name, const char* repository_id,
                         CORBA_ObjectFactory stub_factory, CORBA_TypeInfo* owner)
    : TAVTypeInfo(interface_name, 0, nullptr) {
  // After a delegation a failure runs the destructor, which withdraws the name.
  set(repository_id, stub_factory, owner);
}

TAVTypeInfo::TAVTypeInfo(const char* interface_name, unsigned long method_count,
                         const CORBA_MethodDescription* methods)
    : _interface_name(interface_name) {
  set_methods(method_count, methods);
  registry()._intfcDict.add(_interface_name.in(), this);
}

TAVTypeInfo::~TAVTypeInfo() {
  registry()._intfcDict.removeKey(_interface_name.in());
  unregister_id();
}

TAVTypeInfo* TAVTypeInfo::instance(const char* name) {
  TAVTypeInfo* record = nullptr;
  if (registry()._intfcDict.atKey(name, record) || registry()._idDict.atKey(name, record)) {
    record->_ref();
  }
  return record;
}

void TAVTypeInfo::set(const char* repository_id, CORBA_ObjectFactory stub_factory,
                      CORBA_TypeInfo* owner) {
  // A record whose stub side has gone may get it back, as when a library is loaded again.
  TAVTypeInfo* const* holder = registry()._idDict.find(repository_id);
  if (holder && (*holder != this || _owner)) throw CORBA_BAD_PARAM();

  unregister_id();
  _repository_id = repository_id;
  if (_repository_id.in()) registry()._idDict.add(_repository_id.in(), this);
  _stub_factory = stub_factory;
  _owner = owner;
}

void TAVTypeInfo::set_methods(unsigned long count, const CORBA_MethodDescription* methods) {
  _methods = methods;
  _method_count = methods ? count : 0;
}

void TAVTypeInfo::unregister_id() {
  if (_repository_id.in()) registry()._idDict.removeKey(_repository_id.in());
}

void TAVTypeInfo::withdraw(const CORBA_TypeInfo& handle, const CORBA_MethodDescription* methods) {
  TAVTypeInfo& own = *handle.impl();
  if (own._owner == &handle) own.forget_stub_side();
  if (own._methods == methods) own.set_methods(0, nullptr);

  for (const auto& entry : registry()._intfcDict) {
    TAVTypeInfo& record = *entry.value;
    std::erase(record._bases, &handle);
    if (std::exchange(record._merged, false)) record._all_methods.removeAll();
    record._last_found = nullptr;
  }
}

void TAVTypeInfo::forget_stub_side() {
  _owner = nullptr;
  _stub_factory = nullptr;
  _composer = nullptr;
  _bases.clear();
  _remote_wrappers = {};
  _local_wrappers = {};
}

bool TAVTypeInfo::has_base(const CORBA_TypeInfo& type, unsigned char first_only) const {
  if (first_only) return !_bases.empty() && *_bases.front() == type;
  return std::any_of(_bases.begin(), _bases.end(), [&](const CORBA_TypeInfo* base) {
    return *base == type || base->has_base(type);
  });
}

bool TAVTypeInfo::is_a(const char* repository_id) const {
  if (!_repository_id.in()) return false;
  return idl::compare_strings(_repository_id, repository_id) == 0 ||
         std::any_of(_bases.begin(), _bases.end(), [&](const CORBA_TypeInfo* base) {
           return base->impl() && base->impl()->is_a(repository_id);
         });
}

CORBA_SkeletonMethod TAVTypeInfo::skeleton(const char* operation, const CORBA_TypeInfo*& owner) {
  if (!_merged) {
    _add_to_table(_all_methods);
    _merged = true;
  }
  // A run of requests mostly names one operation, which is then found without hashing its name.
  const bool again =
      _last_found && operation && std::strcmp(_last_found->entry->name, operation) == 0;
  if (const TAVMethodDescription* found = again ? _last_found : _all_methods.find(operation)) {
    _last_found = found;
    owner = found->declared_in->_owner;
    return found->entry->method;
  }
  if (_method_count > 0 && idl::compare_strings(_methods->name, "__dynamic") == 0) {
    owner = _owner;
    return _methods->method;
  }
  return nullptr;
}

void TAVTypeInfo::_add_to_table(MethodTable& table) const {
  for (const auto* entry = _methods; entry != _methods + _method_count; ++entry) {
    if (!table.includesKey(entry->name)) table.add(entry->name, {entry, this});
  }
  for (const CORBA_TypeInfo* base : _bases) {
    if (base->impl()) base->impl()->_add_to_table(table);
  }
}

CORBA_Object* TAVTypeInfo::createStub() const {
  const CORBA_ObjectFactory _factory = _smart_proxy_factory ? _smart_proxy_factory : _stub_factory;
  TAV_ASSERT(_factory != NULL);
  return _factory();
}

void TAVTypeInfo::addObjectFactory(CORBA_ObjectFactory factory, unsigned char remote) {
  wrappers(remote).add(factory);
}

void TAVTypeInfo::removeObjectFactory(CORBA_ObjectFactory factory, unsigned char remote) {
  wrappers(remote).remove(factory);
}

CORBA_Object* TAVTypeInfo::createWrappedImpl(CORBA_Object* object) {
  return _composer ? _composer(wrappers(!object->_is_local()), object) : object;
}

CORBA_Object* TAVTypeInfo::wrap(CORBA_Object* object) {
  CORBA_Object* const wrapped = createWrappedImpl(object);
  return wrapped == object ? CORBA_Object::_duplicate(object) : wrapped;
}
