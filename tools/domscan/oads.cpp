// The report on the object activation daemons.
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "orblib/oad/src/oad.h"
#include "tools/domscan/domain.h"
#include "tools/domscan/ending.h"
#include "tools/domscan/listings.h"

namespace domscan {
namespace {

// A daemon registers under either name, or both.
constexpr const char* kOadInterface = Activation::OAD::kInterfaceName;
constexpr const char* kOadRepositoryId = Activation::OAD::kRepositoryId;

using Hosts = std::vector<std::string>;

/// The daemons' hosts as their references give them; nothing when the service is missing or fails.
std::optional<Hosts> ask_location_service() try {
  const ObjLocation::Agent_var service = location_service();
  if (CORBA::is_nil(service)) return std::nullopt;

  Hosts hosts;
  for (const char* name : {kOadRepositoryId, kOadInterface}) {
    const ObjLocation::DescSeq_var daemons = service->all_instances_descs(name);
    for (const ObjLocation::Desc& daemon : *daemons) hosts.emplace_back(daemon.profile.host.in());
  }
  return hosts;
} catch (const CORBA_Exception& failure) {
  // Hosts gathered before the exception are dropped, even when the first of the two names was
  // answered in full.
  report_failure(failure);
  return std::nullopt;
}

// The status is not passed on; callers test the reference for null instead.
base::Ref<DSSet> providers_named(const char* name) {
  int status = 0;
  return base::Ref(
      agent_client().allProviders(new DSName(name, DS_ARG_NAME, DS_SVC_PROVIDER), status, true));
}

/// The daemons' hosts as the agents know them.
Hosts find_oads_ds(bool names) {
  base::Ref<DSSet> daemons = providers_named(kOadInterface);
  if (const base::Ref<DSSet> more = providers_named(kOadRepositoryId)) {
    // Either request may yield null. The sets are joined when both are there, and the second
    // stands alone when the first is missing.
    daemons.reset(daemons ? daemons->unionOf(*more) : more.get());
  }
  if (!daemons) return {};

  Hosts hosts;
  for (const DSResource& element : *daemons) {
    const auto* daemon = base::object_cast<DSProvider>(&element);
    // Elements that are not providers, and those without a host text, are passed over and do not
    // count.
    const char* host = daemon ? host_text(daemon->address, names) : nullptr;
    if (host) hosts.emplace_back(host);
  }
  return hosts;
}

}  // namespace

void find_oads(bool names) {
  const std::optional<Hosts> located = ask_location_service();
  const Hosts hosts = located ? *located : find_oads_ds(names);
  if (hosts.empty()) {
    std::cout << "\ndomscan: There are no OADs running on in your domain." << std::endl;
    return;
  }
  // Set only once a daemon is sure to be printed, since it changes what `finish` says about a lost
  // connected agent.
  objects_reported();
  std::cout << "\ndomscan: Found " << hosts.size() << " OADs in your domain\n";
  // Both sources are brought to one form here: the text is made into an address again and then
  // written as `names` asks.
  for (const std::string& host : hosts) print_host(host_text(DSAddr(0, host.c_str()), names));
  std::cout.flush();
}

}  // namespace domscan
