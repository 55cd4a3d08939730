// The report on the object activation daemons.
#include <iostream>
#include <string>
#include <vector>

#include "orblib/CORBA/src/basic/repository_id.h"
#include "tools/domscan/domain.h"
#include "tools/domscan/listings.h"

namespace domscan {
namespace {

// A daemon registers under either name, or both.
constexpr const char* kOadInterface = "Activation::OAD";
constexpr const char* kOadRepositoryId = TAV_REPOSITORY_ID("Activation/OAD");

using Hosts = std::vector<std::string>;

base::Ref<DSSet> providers_named(const char* name) {
  int status = 0;
  return base::Ref(
      agent_client().allProviders(new DSName(name, DS_ARG_NAME, DS_SVC_PROVIDER), status, true));
}

/// The daemons' hosts as the agents know them.
Hosts find_oads_ds(bool names) {
  base::Ref<DSSet> daemons = providers_named(kOadInterface);
  if (const base::Ref<DSSet> more = providers_named(kOadRepositoryId)) {
    daemons.reset(daemons ? daemons->unionOf(*more) : more.get());
  }
  if (!daemons) return {};

  Hosts hosts;
  for (const DSResource& element : *daemons) {
    const auto* daemon = base::object_cast<DSProvider>(&element);
    const char* host = daemon ? host_text(daemon->address, names) : nullptr;
    if (host) hosts.emplace_back(host);
  }
  return hosts;
}

}  // namespace

void find_oads(bool names) {
  const Hosts hosts = find_oads_ds(names);
  if (hosts.empty()) {
    std::cout << "\ndomscan: There are no OADs running on in your domain." << std::endl;
    return;
  }
  std::cout << "\ndomscan: Found " << hosts.size() << " OADs in your domain\n";
  for (const std::string& host : hosts) print_host(host_text(DSAddr(0, host.c_str()), names));
  std::cout.flush();
}

}  // namespace domscan
