// From object keys to servants, and from servants to references.

#include <memory>

#include "orblib/CORBA/src/object/object.h"
#include "orblib/tav/src/adapter/adapter.h"
#include "orblib/tav/src/adapter/servant_table.h"

namespace {

CORBA_Object* new_reference(const TAVSkelInfo* skel) {
  return skel ? CORBA_Object::_duplicate(skel->servant()) : nullptr;
}

}  // namespace

CORBA_Object* TAVAdapter::object_at(const CORBA_OctetSequence& key) {
  TargetCache cache;
  unsigned char hit = 0;
  return object_at(key, cache, hit);
}

CORBA_Object* TAVAdapter::object_at(const CORBA_OctetSequence& key, TargetCache& cache,
                                    unsigned char& hit) {
  try {
    return _object_at(key, cache, hit);
  } catch (...) {
    // An activator failed, so there is no such object.
    return nullptr;
  }
}

CORBA_Object* TAVAdapter::_object_at(const CORBA_OctetSequence& key, TargetCache& cache,
                                     unsigned char& hit) {
  // Servants leave a terminated adapter without raising its flush count.
  const bool caching = _cache_target && _state != State::kTerminated;
  hit = caching && cache.target && cache.flush_count == _flush_count &&
        ::compare(cache.key, key) == 0;
  if (hit) return CORBA_Object::_duplicate(cache.target);

  const TAV_var<TAVObjectId> id = TAVObjectId::convert(key);
  if (!id) return nullptr;
  if (id->type() == TAVObjectId::ID_SERVICE) {
    return _service_object_at(static_cast<TAVServiceId*>(id.get()));
  }
  CORBA_Object_var servant = id->type() == TAVObjectId::ID_PERSISTENT
                                 ? _persistent_object_at(static_cast<TAVPersistentId*>(id.get()))
                                 : new_reference(_servants->find(*id));
  // A miss is not remembered: the servant may be ready by the next request.
  if (caching && servant) {
    cache.key = key;
    cache.target = servant;
    cache.flush_count = _flush_count;
  }
  return servant._retn();
}

CORBA_Object* TAVAdapter::_persistent_object_at(TAVPersistentId* id) {
  return new_reference(_servants->find(id->repository_id(), id->object_name()));
}

IOP::IOR* TAVAdapter::to_ior(CORBA_Object* obj) {
  const TAV_var<TAVObjectId> id = TAVSkelInfo::of(obj).full_id();
  return make_ior(*obj, *id);
}

IOP::IOR* TAVAdapter::key_ior(CORBA_Object* obj) {
  TAVObjectId* id = TAVSkelInfo::of(obj).key_id();
  return make_ior(*obj, *id);
}

IOP::IOR* TAVAdapter::make_ior(CORBA_Object& servant, TAVObjectId& id) {
  const CORBA_OctetSequence_var key = id.convert();
  auto ior = std::make_unique<IOP::IOR>();
  ior->type_id = servant._repository_id();
  ior->profiles.append(std::move(*IOP::TaggedProfile_var(profile(key))));
  return ior.release();
}
