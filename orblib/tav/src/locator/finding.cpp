// From names to references, through the agents and the memory of their answers.

#include <optional>
#include <vector>

#include "orblib/base/src/agent/user.h"
#include "orblib/tav/src/core/orb_factory.h"
#include "orblib/tav/src/iop/util.h"
#include "orblib/tav/src/locator/location.h"
#include "orblib/tav/src/locator/names.h"
#include "orblib/tav/src/locator/profiles.h"
#include "orblib/tav/src/settings/global_table.h"
#include "orblib/tav/src/transport/connection.h"

namespace {

constexpr long kAgentWaitSeconds = 60;
constexpr CORBA::Long kNoLimit = -1;

/// One provider of the name; empty when the agent has none or does not answer.
base::Ref<DSProvider> ask_agent(DSUser& user, const char* name, DSServiceType service_type) {
  const auto service = base::make_ref<DSName>(name, DS_ARG_NAME, service_type);
  int status = 0;
  return base::Ref<DSProvider>(user.getProvider(service.get(), status, kAgentWaitSeconds));
}

/// The reference that the provider was registered with; null when it has no usable one.
IOP::IOR* carried_reference(const DSProvider& provider) {
  const DSName* const payload = base::object_cast<DSName>(provider.name.resource.get());
  if (!payload) return nullptr;
  try {
    IOP::IOR_var ior = TAVUtil::to_ior(payload->text());
    return ior->profiles.length() > 0 ? ior._retn() : nullptr;
  } catch (const CORBA_Exception&) {
    return nullptr;
  }
}

/// Asks the daemon that has registered `name`, as older daemons do, for the object itself.
IOP::IOR* get_oad_ior(DSUser* user, const char* name, const char* repository_id,
                      const char* object_name) {
  if (!user || idl::compare_strings(repository_id, Activation::OAD::kInterfaceName) == 0) {
    return nullptr;
  }
  const base::Ref<DSProvider> provider = ask_agent(*user, name, DS_SVC_OAD);
  if (!provider) return nullptr;

  CORBA_Object_var answer;
  try {
    const CORBA_String_var host = provider->address.ntoa();
    const Activation::OAD_var oad = Activation::OAD::_bind(nullptr, host);
    answer = tav::is_given(object_name)
                 ? oad->lookup_implementation(repository_id, object_name, kNoLimit)
                 : oad->lookup_interface(repository_id, kNoLimit);
  } catch (const CORBA_Exception&) {
    return nullptr;
  }
  return answer.get() ? TAVUtil::to_ior(answer.get()) : nullptr;
}

void take_key(const IOP::IOR& from, IOP::IOR& to) {
  try {
    CORBA_OctetSequence key;
    TAVUtil::object_key(from, key);
    TAVUtil::replace_key(to, key);
  } catch (const CORBA_INV_OBJREF&) {
    // An answer that cannot be read must still be reported and forgotten.
  }
}

bool takes_connection(const IOP::TaggedProfile& profile) {
  TAVConnFactory* const transport = TAVConnFactory::instance(profile.tag);
  try {
    return transport && TAV_var<TAVConnection>(transport->connect(profile, 0));
  } catch (const CORBA_Exception&) {
    return false;
  }
}

}  // namespace

IOP::IOR* TAVLocation::locate(const char* repository_id, const char* object_name,
                              const char* host) {
  if (!agent_lookup()) return nullptr;
  const CORBA_String_var name = tav::agent_name(host, repository_id, object_name).c_str();
  if (const TAVLocHelper* known = _cache.find(name); known && TAVGlobalTable::cache_dsquery()) {
    return new IOP::IOR(known->_ior);
  }

  DSUser* const user = DSUser::instance(1);
  if (!user) return nullptr;
  const base::Ref<DSProvider> provider = ask_agent(*user, name, DS_SVC_PROVIDER);
  std::optional<TAVLocHelper> last;
  if (_cache.includesKey(name)) last = _cache.removeKey(name);

  if (provider) {
    const CORBA_OctetSequence_var key = TAVUtil::make_persistent_key(repository_id, object_name);
    IOP::IOR_var found = get_ior(*provider, key, repository_id);
    _cache.add(name, {provider, *found});
    return found._retn();
  }
  if (last) return new IOP::IOR(std::move(last->_ior));
  if (!TAVORBFactory::back_compat) return nullptr;
  return get_oad_ior(DSUser::instance(1), name, repository_id, object_name);
}

IOP::IOR* TAVLocation::relocate(const IOP::IOR& failed, const char* repository_id,
                                const char* object_name, const char* host) {
  if (!agent_lookup()) return nullptr;
  IOP::IOR suspect = failed;
  mark_suspect(repository_id, object_name, host, suspect);
  IOP::IOR_var found = locate(repository_id, object_name, host);
  if (found.get() && tav::is_service(repository_id)) _replaceKey(failed, *found);
  return found._retn();
}

IOP::IOR* TAVLocation::mark_suspect(const char* repository_id, const char* object_name,
                                    const char* host, IOP::IOR& ior) {
  const CORBA_String_var name = tav::agent_name(host, repository_id, object_name).c_str();
  const TAVLocHelper* const known = _cache.find(name);
  if (!known) return nullptr;
  take_key(known->_ior, ior);
  // A service has many servers, and the one that failed need not be the one last found.
  if (tav::is_service(repository_id) && ::compare(known->_ior.profiles, ior.profiles) != 0) {
    return nullptr;
  }
  report_suspect(name);
  return nullptr;
}

// A bind without an object name, by a base interface or on one host finds its reference under
// another name than the key spells. Unless those answers are reported too, the agent goes on naming
// the server that has failed.
void TAVLocation::report_aliases(const IOP::IOR& failed, const TAVPersistentId& id) {
  const std::string own_name = tav::agent_name(nullptr, id.repository_id(), id.object_name());
  std::vector<CORBA_String_var> aliases;
  for (const auto& answer : _cache) {
    if (own_name != answer.key.in() && tav::same_reference(answer.value._ior, failed)) {
      aliases.push_back(answer.key);
    }
  }
  for (const CORBA_String_var& alias : aliases) report_suspect(alias);
}

void TAVLocation::report_suspect(const CORBA_String_var& name) {
  const TAVLocHelper* const known = _cache.find(name);
  if (!known) return;
  const base::Ref<DSProvider> provider = known->_provider;
  if (TAVGlobalTable::cache_dsquery()) _cache.removeKey(name);
  if (DSUser* const user = DSUser::instance(1)) user->markSuspect(*provider);
}

IOP::IOR* TAVLocation::get_ior(const DSProvider& provider, CORBA_OctetSequence* key,
                               const char* repository_id) {
  if (IOP::IOR_var carried = carried_reference(provider); carried.get()) {
    if (TAVORBFactory::back_compat && key) change_object_key(*carried, *key);
    return carried._retn();
  }
  return TAVUtil::make_iiop_ior(
      key ? *key : CORBA_OctetSequence(), tav::is_service(repository_id) ? nullptr : repository_id,
      provider.address.ntoa(), static_cast<CORBA::UShort>(provider.address.port()));
}

unsigned char TAVLocation::is_alive(IOP::IOR& ior) {
  for (const IOP::TaggedProfile& profile : ior.profiles) {
    if (profile.tag == IOP::TAG_INTERNET_IOP && takes_connection(profile)) return 1;
  }
  return 0;
}
