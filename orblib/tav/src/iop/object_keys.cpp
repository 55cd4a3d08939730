// Testing, making and taking apart object keys without handling their ids.
#include "orblib/tav/src/containers/var.h"
#include "orblib/tav/src/iop/object_id.h"
#include "orblib/tav/src/iop/util.h"

namespace {

/// The id in a key; empty unless it is an `Id`.
template <class Id>
TAV_var<Id> decode_as(const CORBA_OctetSequence& key) {
  const TAV_var<TAVObjectId> id = TAVObjectId::convert(key);
  return TAV_var<Id>::share(dynamic_cast<Id*>(id.get()));
}

}  // namespace

CORBA::Boolean TAVUtil::is_merovan_key(const CORBA_OctetSequence& key) {
  return TAVObjectId::isTAVKey(key);
}

CORBA::Boolean TAVUtil::is_persistent_key(const CORBA_OctetSequence& key) {
  return decode_as<TAVPersistentId>(key).get() != nullptr;
}

CORBA::Boolean TAVUtil::is_service_key(const CORBA_OctetSequence& key) {
  return decode_as<TAVServiceId>(key).get() != nullptr;
}

CORBA::Boolean TAVUtil::is_key(const CORBA_OctetSequence* key) {
  return key && (decode_as<TAVKeyId>(*key) || is_service_key(*key));
}

CORBA_OctetSequence* TAVUtil::make_persistent_key(const char* repid, const char* name) {
  return TAVPersistentId(repid, name).convert();
}

CORBA_OctetSequence* TAVUtil::make_service_key(const char* name, const CORBA_OctetSequence& id) {
  return TAVServiceId(name, id).convert();
}

void TAVUtil::extract_persistent_key(const CORBA_OctetSequence& key, char*& repid, char*& name) {
  const auto persistent = decode_as<TAVPersistentId>(key);
  if (!persistent) throw CORBA_BAD_PARAM();
  repid = CORBA::string_dup(persistent->repository_id());
  name = CORBA::string_dup(persistent->object_name());
}

void TAVUtil::extract_service_key(const CORBA_OctetSequence& key, char*& name,
                                  CORBA_OctetSequence& id) {
  const auto service = decode_as<TAVServiceId>(key);
  if (!service) throw CORBA_BAD_PARAM();
  id = service->service_id();
  name = CORBA::string_dup(service->service_name());
}
