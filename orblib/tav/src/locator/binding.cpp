// The locator as the head of the bind chain.

#include <memory>

#include "orblib/tav/src/iop/util.h"
#include "orblib/tav/src/locator/location.h"
#include "orblib/tav/src/locator/names.h"
#include "orblib/tav/src/locator/profiles.h"

namespace {

bool is_placeholder(const IOP::IOR& ior) {
  return ior.profiles.length() > 0 && ior.profiles[0].tag == IOP::TAG_MRVN_LOCATOR;
}

/// The id in a key; empty unless it is a persistent one.
TAV_var<TAVPersistentId> persistent_id(const CORBA_OctetSequence& key) {
  const TAV_var<TAVObjectId> id = TAVObjectId::convert(key);
  return TAV_var<TAVPersistentId>::share(dynamic_cast<TAVPersistentId*>(id.get()));
}

/// The id under which the agents know the service of a key; empty for a key of another kind.
TAV_var<TAVPersistentId> id_of_service(const CORBA_OctetSequence& key) {
  const TAV_var<TAVObjectId> id = TAVObjectId::convert(key);
  const auto* const service = dynamic_cast<const TAVServiceId*>(id.get());
  return service ? new TAVPersistentId(tav::kServiceInterface, service->service_name()) : nullptr;
}

bool may_rebind(CORBA_Object* obj) {
  const std::unique_ptr<CORBA_BindOptions> options(obj ? obj->_bind_options() : nullptr);
  return !options || options->rebind_allowed;
}

}  // namespace

unsigned char TAVLocation::bind(IOP::IOR& ior, CORBA_Object*, TAVClosure& closure) {
  if (ior.profiles.length() == 0) throw CORBA_BAD_PARAM();
  if (ior.profiles.length() > 1 || !is_placeholder(ior)) return 0;

  const IIOP::ProfileBody body = IIOP::body_of(ior.profiles[0]);
  TAV_var<TAVPersistentId> id = persistent_id(body.object_key);
  if (!id) return 0;
  const IOP::IOR_var found = locate(id->repository_id(), id->object_name(), body.host);
  if (!found.get()) return 0;

  ior = std::move(*found);
  closure.reset(new TAVLocationClosureData(std::move(id), body.host));
  return 1;
}

unsigned char TAVLocation::rebind(IOP::IOR& ior, CORBA_Object* obj, TAVClosure& closure) {
  return TAVLocation::bind(ior, obj, closure);
}

unsigned char TAVLocation::bind_failed(IOP::IOR& ior, CORBA_Object* obj, TAVClosure& closure) {
  CORBA_OctetSequence key;
  if (!closure._data) {
    // This attempt did not ask the agents, but the key may name something that they know.
    if (is_placeholder(ior)) return 0;
    TAVUtil::object_key(ior, key);
    TAV_var<TAVPersistentId> id = persistent_id(key);
    if (!id) id = id_of_service(key);
    if (!id) return 0;
    report_aliases(ior, *id);
    closure.reset(new TAVLocationClosureData(std::move(id), nullptr));
  }
  const auto& sought = static_cast<const TAVLocationClosureData&>(*closure._data);
  const char* const repository_id = sought._oid->repository_id();
  const char* const object_name = sought._oid->object_name();

  if (!may_rebind(obj)) {
    mark_suspect(repository_id, object_name, sought._host, ior);
    return 0;
  }
  const IOP::IOR_var found = relocate(ior, repository_id, object_name, sought._host);
  if (!found.get()) return 0;
  if (TAVUtil::is_service_key(key)) TAVUtil::replace_key(*found, key);
  if (tav::same_reference(*found, ior)) return 0;
  ior = std::move(*found);
  return 1;
}

unsigned char TAVLocation::rebind_failed(IOP::IOR& ior, CORBA_Object* obj, TAVClosure& closure) {
  return bind_failed(ior, obj, closure);
}
