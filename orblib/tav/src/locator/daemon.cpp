// What an adapter's locator tells this host's activation daemon, and what it makes of the answers.

#include "orblib/tav/src/adapter/adapter.h"
#include "orblib/tav/src/adapter/skel_info.h"
#include "orblib/tav/src/core/orb.h"
#include "orblib/tav/src/core/orb_factory.h"
#include "orblib/tav/src/iop/util.h"
#include "orblib/tav/src/locator/location.h"
#include "orblib/tav/src/locator/names.h"

namespace {

Activation::OAD_var oad_at(const char* reference) {
  if (!TAVORB::_last_instance) return nullptr;
  const CORBA_Object_var object = TAVORB::_last_instance->string_to_object(reference);
  return Activation::OAD::_narrow(object);
}

}  // namespace

TAVEXT_CreationImplDef* TAVLocation::_informOAD(const CORBA_TypeInfo* type, CORBA_Object* obj,
                                                unsigned char activate) {
  if (*type == *Activation::OAD::_desc()) return nullptr;
  if (!_oad.get() && (!_oad_tried || _oad_retry)) find_oad();
  if (!_oad.get()) return nullptr;

  const bool older = TAVORBFactory::back_compat;
  const char* const id = older ? type->interface_name() : type->repository_id();
  try {
    if (activate) return _oad->boa_activate_obj(obj, id, _oad_uid);
    if (!older) _oad->boa_deactivate_obj(obj, id, _oad_uid);
  } catch (const CORBA_Exception&) {
    // Activation::NotRegistered, mostly: the servant is none of the daemon's.
  }
  return nullptr;
}

void TAVLocation::find_oad() {
  _oad_uid = TAVUtil::process_id();
  // A daemon gives the servers that it starts its reference, and a number to know them by.
  CORBA_String_var activate_ior = nullptr;
  if (_adapter) {
    activate_ior = _adapter->property_value("OAactivateIOR");
    _oad_uid = static_cast<CORBA::Long>(_adapter->number("OAoad_uid", _oad_uid));
  }
  try {
    Activation::OAD_var found = activate_ior.in() ? oad_at(activate_ior) : Activation::local_oad();
    // A registration nested in that search may have been quicker.
    if (!_oad.get()) _oad = std::move(found);
  } catch (const CORBA_Exception&) {
    // Without a daemon the agents hear of every servant.
  }
  _oad_tried = true;
}

// Routes the servant's references through the daemon, which can start its server again. Those of a
// shared server name the server first; any other leaves it to the daemon to pick the process.
void TAVLocation::leave_to_oad(TAVSkelInfo& servant, const TAVEXT_CreationImplDef& description) {
  if (_adapter) _adapter->policy(static_cast<extension::Policy>(description.policy()));
  if (tav::is_service(description.interface_name())) return;
  if (!servant.implementation()) servant.implementation(description._copy());
  servant.activation_policy(description.policy());

  const IOP::IOR_var daemon = TAVUtil::to_ior(_oad.get());
  const CORBA_OctetSequence_var key = TAV_var<TAVObjectId>(servant.full_id())->convert();
  TAVUtil::replace_key(*daemon, *key);

  IOP::IOR ior = *servant.get_ior();
  if (description.policy() == extension::SHARED_SERVER) {
    TAVUtil::merge_profiles(ior, *daemon, /*overwrite=*/false, /*append=*/true);
  } else {
    ior.profiles = daemon->profiles;
  }
  servant.set_ior(ior);
}
