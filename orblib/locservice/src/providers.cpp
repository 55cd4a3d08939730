// How the servant gets registrations from the agents, and sorts them by who made them.

#include <string>
#include <string_view>

#include "orblib/base/src/agent/user.h"
#include "orblib/locservice/src/agent_impl.h"
#include "orblib/locservice/src/registrations.h"
#include "orblib/locservice/src/trace.h"
#include "orblib/oad/src/oad.h"
#include "orblib/tav/src/locator/names.h"

using locservice::elements_of;
using locservice::trace;
using ObjLocation::Fail;

DSUser& AgentImpl::_getAgent() {
  DSUser* const user = DSUser::instance(1);
  if (!user || user->state() != DS_LOGGED_IN) {
    std::cerr << "\nThere are no agents running in your domain." << std::endl;
    throw Fail(ObjLocation::FAIL_NO_AGENT);
  }
  return *user;
}

void AgentImpl::_checkDSUserReturn(const char* operation, int status) const {
  if (status == DSUser::kOk) return;
  trace(_debug, operation, ": Agent failure with error code=", status);
  throw Fail(ObjLocation::FAIL_AGENT_ERROR);
}

base::Ref<DSSet> AgentImpl::checked(const char* operation, DSSet* answer, int status) const {
  base::Ref<DSSet> set(answer ? answer : new DSSet);
  _checkDSUserReturn(operation, status);
  return set;
}

AgentImpl::Providers AgentImpl::_retrieve_providers(const char* id, const char* name,
                                                    SearchType search) {
  // A missing agent is told before a bad id.
  _getAgent();
  if (!tav::is_given(id)) throw Fail(ObjLocation::FAIL_BAD_REPOSITORY_ID);

  const std::string text = tav::agent_name(nullptr, id, name);
  const auto providers_of = [&](DSServiceType kind) {
    const auto asked = base::make_ref<DSName>(text.c_str(), DS_ARG_NAME, kind);
    int status = 0;
    DSSet* const answer = _getAgent().allProviders(asked.get(), status, locservice::kAllAgents);
    return checked("all_providers", answer, status);
  };
  return {providers_of(DS_SVC_PROVIDER),
          search == kOrdinaryOnly ? base::make_ref<DSSet>() : providers_of(DS_SVC_OAD)};
}

AgentImpl::Providers AgentImpl::all_providers(const char* id, const char* name) {
  Providers found = _retrieve_providers(id, name, kBothKinds);
  trace(_debug, "Obtained (normal,oad) (", found.ordinary->size(), ",", found.oad->size(),
        ") number of providers");
  _refreshSetOfOADs();
  _moveActivableProviders(*found.oad, *found.ordinary);
  return found;
}

void AgentImpl::_refreshSetOfOADs() {
  if (!willRefreshOADs()) return;
  _oadAddrs.reset();
  try {
    _oadAddrs = _setOfOADaddrs();
  } catch (const CORBA_Exception& failure) {
    trace(_debug, "Attempt to obtain OAD addresses failed [", failure, "]");
  }
}

base::Ref<DSSet> AgentImpl::_setOfOADaddrs() {
  const base::Ref<DSSet> under_each_name[] = {
      _retrieve_providers(Activation::OAD::kInterfaceName, nullptr, kOrdinaryOnly).ordinary,
      _retrieve_providers(Activation::OAD::kRepositoryId, nullptr, kOrdinaryOnly).ordinary};

  // Notifications may read the set while it grows. A listing nested in one of the checks may put
  // another in its place, so it is filled through a reference of its own.
  auto addresses = base::make_ref<DSSet>();
  _oadAddrs = addresses;
  for (const base::Ref<DSSet>& daemons : under_each_name) {
    for (const DSProvider* daemon : elements_of<DSProvider>(*daemons)) {
      if (CORBA::is_nil(_checkProviderExistence(*daemon, false))) continue;
      const auto address = base::make_ref<DSAddr>(daemon->address);
      if (addresses->add(*address) != address.get()) continue;
      trace(_debug, "Added DSAddr to OAD address set [", address->ntoa(), ",", address->port(),
            "]");
    }
  }
  return addresses;
}

void AgentImpl::_moveActivableProviders(DSSet& oad, DSSet& ordinary) const {
  const DSSet candidates(ordinary);
  for (DSProvider* provider : elements_of<DSProvider>(candidates)) {
    if (!_isActivable(*provider)) continue;
    if (oad.add(*provider) == provider && ordinary.remove(*provider)) continue;
    trace(_debug, "Error moving activable provider with address [", provider->address.ntoa(), ",",
          provider->address.port(), "]");
    throw CORBA_INTERNAL();
  }
}

bool AgentImpl::_isActivable(const DSProvider& provider) const {
  return !_isOAD(provider) && _oadAddrs && _oadAddrs->findObjectWithKey(provider.address);
}

bool AgentImpl::_isOAD(const DSProvider& provider) {
  const std::string_view name = provider.name.text();
  return name.find("Activation::OAD") != name.npos || name.find("Activation/OAD") != name.npos;
}
