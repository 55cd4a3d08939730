// From one registration to its object and its description.

#include <memory>

#include "orblib/base/src/agent/user.h"
#include "orblib/base/src/process/printable.h"
#include "orblib/base/src/process/scope.h"
#include "orblib/locservice/src/agent_impl.h"
#include "orblib/locservice/src/options.h"
#include "orblib/locservice/src/trace.h"
#include "orblib/tav/src/containers/var.h"
#include "orblib/tav/src/core/orb.h"
#include "orblib/tav/src/core/orb_factory.h"
#include "orblib/tav/src/iop/object_id.h"
#include "orblib/tav/src/iop/util.h"
#include "orblib/tav/src/locator/names.h"

using locservice::trace;

namespace {

/// The stringified reference that a registration carries, or null.
const char* reference_in(const DSName& name) {
  const DSName* const user_object = base::object_cast<DSName>(name.resource.get());
  return user_object ? user_object->text() : nullptr;
}

const char* or_nil(const char* name) { return name ? name : "nil"; }

CORBA_Object* ignore_registration(bool debug) {
  trace(debug, "Reference is invalid.  May be due to Corvane 2.0\n",
        "registrations.  This registration will be ignored");
  return nullptr;
}

void name_from_key(ObjLocation::Desc& desc, const char* asked_id) {
  const TAV_var<TAVObjectId> key = TAVObjectId::convert(desc.profile.object_key);
  if (!key) return;
  if (key->type() == TAVObjectId::ID_PERSISTENT) {
    const auto& persistent = static_cast<const TAVPersistentId&>(*key);
    desc.repository_id = asked_id ? asked_id : persistent.repository_id();
    desc.instance_name = persistent.object_name();
  } else if (key->type() == TAVObjectId::ID_SERVICE) {
    desc.repository_id = "Activation Service";
    desc.instance_name = static_cast<const TAVServiceId&>(*key).service_name();
  }
}

/// One try at the registered address, which cannot take long.
CORBA_BindOptions probing_options() {
  const CORBA::ULong seconds = LocateInitializer::_instance._timeout;
  return {.rebind_allowed = false,
          .send_timeout = seconds,
          .receive_timeout = seconds,
          .connection_timeout = seconds};
}

bool answers(CORBA_Object& object) {
  try {
    return !object._non_existent();
  } catch (const CORBA_Exception&) {
    return false;
  }
}

}  // namespace

TAVORB* AgentImpl::_orb() {
  if (!_orbCache) _orbCache = TAVORBFactory::orb_for(IOP::TAG_INTERNET_IOP);
  if (!_orbCache) _orbCache = TAVORB::_last_instance;
  return _orbCache;
}

CORBA_Object* AgentImpl::_objectFromRegisteredName(const DSName& name) {
  const char* const reference = reference_in(name);
  if (!reference) {
    trace(_debug, "UserObject for [", base::printable(name.text()), "] is null");
    return nullptr;
  }

  trace(_debug, "Obtaining object from userObject [", base::printable(reference), "]");
  CORBA_Object_var object;
  try {
    object = _orb()->string_to_object(reference);
  } catch (const CORBA_INV_OBJREF&) {
    return ignore_registration(_debug);
  } catch (const CORBA_MARSHAL&) {
    return ignore_registration(_debug);
  }

  if (CORBA::is_nil(object)) {
    trace(_debug, "unstringified object is NULL");
  } else {
    trace(_debug, "Object=[", base::printable(or_nil(object->_interface_name())), ",",
          base::printable(or_nil(object->_object_name())), "]");
  }
  return object._retn();
}

void AgentImpl::_convert(const DSProvider* provider, ObjLocation::Desc& desc, const char* id) {
  const char* const reference = reference_in(provider->name);
  if (!reference) return trace(_debug, "UserObject for [", provider->name, "] is null");

  TAVUtil::convert(*IOP::IOR_var(TAVUtil::to_ior(reference)), desc.profile);
  try {
    desc.obj = _orb()->string_to_object(reference);
    name_from_key(desc, id);
  } catch (const CORBA_Exception&) {
    // The profile alone still tells where the object is.
  }
  desc.agent_addr = provider->agent_address.ntoa();
}

CORBA_Object_var AgentImpl::_checkProviderExistence(const DSProvider& provider, bool activable) {
  CORBA_Object_var object = _objectFromRegisteredName(provider.name);
  // A call would start an activable object, and a service has no object of its own to call.
  const bool verifying = LocateInitializer::_instance._verify && !activable &&
                         !_isActivable(provider) && !_isService(object);
  trace(_debug, verifying ? "Verifying" : "Not verifying", " remote object");
  if (verifying && !CORBA::is_nil(object) && !verify(*object, provider)) return nullptr;
  return object;
}

bool AgentImpl::verify(CORBA_Object& object, const DSProvider& provider) {
  const std::unique_ptr<CORBA_BindOptions> options(object._bind_options());
  const CORBA::Boolean agent_lookup = _orb()->agent_lookup();
  const base::ScopeExit restore([&] {
    _orb()->agent_lookup(agent_lookup);
    if (options) object._bind_options(*options);
  });

  // No replica may answer in the object's place.
  object._bind_options(probing_options());
  _orb()->agent_lookup(false);
  return answers_or_is_reported(object, provider);
}

bool AgentImpl::answers_or_is_reported(CORBA_Object& object, const DSProvider& provider) {
  if (answers(object)) return true;
  if (DSUser* const user = DSUser::instance(1)) user->markSuspect(provider);
  return false;
}

bool AgentImpl::_isService(CORBA_Object* object) {
  return object && tav::is_service(object->_repository_id());
}
