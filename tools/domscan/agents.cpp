// The report on the location agents.
#include <iostream>
#include <string>
#include <vector>

#include "tools/domscan/domain.h"
#include "tools/domscan/ending.h"
#include "tools/domscan/listings.h"

namespace domscan {
namespace {

// An empty result means either that there are no others or that the request failed; in the second
// case `others_unnamed` has kept the loss for the end of the run.
std::vector<std::string> other_agents(DSUser& user, bool names) {
  const DSAddr asked = user.agent_address();
  int status = 0;
  const base::Ref addresses(user.allAgentAddresses(status));
  if (status != DSUser::kOk) others_unnamed(asked, status);
  if (!addresses) return {};
  std::vector<std::string> hosts;
  for (const DSResource& element : *addresses) {
    const auto* address = base::object_cast<DSAddr>(&element);
    // An agent that names itself is listed first, and once.
    if (!address || user.is_connected_agent(*address)) continue;
    // The text lasts only until the next `host_text` call, so it is copied into a string at once.
    // A null one is left out, and so is not counted either.
    if (const char* host = host_text(*address, names)) hosts.emplace_back(host);
  }
  return hosts;
}

}  // namespace

void find_agents(bool names) {
  DSUser& user = agent_client();
  const std::vector<std::string> others = other_agents(user, names);
  if (others.empty()) {
    std::cout << "\ndomscan: Found one agent at port ";
  } else {
    // The connected agent is not in `others`, so two others make 3 agents.
    std::cout << "\ndomscan: Found " << others.size() + 1 << " agents at port ";
  }
  std::cout << user.agent_port() << '\n';
  print_host(host_text(user.agent_address(), names));
  for (const std::string& host : others) print_host(host.c_str());
  std::cout.flush();
}

}  // namespace domscan
