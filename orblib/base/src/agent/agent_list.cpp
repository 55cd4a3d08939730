// The hosts at which the environment and the agent-address file say that agents run.
#include <fstream>
#include <iostream>
#include <limits>
#include <string>

#include "orblib/base/src/agent/discovery.h"
#include "orblib/base/src/agent/orb_settings.h"
#include "orblib/base/src/agent/user.h"
#include "orblib/base/src/process/base_util.h"
#include "orblib/base/src/process/immortal.h"

namespace {

// Gathers agent hosts in a fixed order: BEACON_ADDR, then one address file, then ORBagentaddr. If
// the chosen file cannot be opened, the list ends with what was found before it. DSUser keeps one
// such list for the whole process.
constexpr std::size_t kLongestHost = 255;

void add_host(DSOrderedCltn& hosts, const char* host) {
  hosts.add(*base::make_ref<TAVString>(host));
}

/// False when the file cannot be opened.
bool add_hosts_of_file(DSOrderedCltn& hosts, const std::string& path) {
  std::ifstream file(path);
  // Words are split at any white space, so a line may name several hosts.
  for (std::string word; file >> word;) {
    if (word.starts_with('#')) {
      // Only a word that starts with # opens a comment; "a#b" is still a host.
      file.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    } else if (word.size() <= kLongestHost) {
      add_host(hosts, word.c_str());
    }
  }
  // Reading to the end leaves the stream failed, so its state could not tell an empty file from an
  // unopened one.
  return file.is_open();
}

}  // namespace

DSOrderedCltn base::read_agent_list() {
  DSOrderedCltn hosts;
  if (const char* host = BaseUtil::GetProperty("BEACON_ADDR")) add_host(hosts, host);

  if (const char* path = BaseUtil::GetProperty("BEACON_ADDR_FILE")) {
    if (!add_hosts_of_file(hosts, path)) {
      std::cout << "DSUser::Unable to open agentaddr file - " << path << std::endl;
      return hosts;
    }
  } else if (const char* folder = BaseUtil::GetProperty("CORVANE_ADM")) {
    if (!add_hosts_of_file(hosts, std::string(folder) + "/agentaddr")) return hosts;
  }

  if (const auto host = base::orb_property("ORBagentaddr")) add_host(hosts, host->c_str());
  return hosts;
}

DSOrderedCltn* DSUser::_getAgentList() {
  // Built on the first call only; later changes to the settings go unseen, and callers share the
  // list and must not delete it.
  static const base::Immortal<DSOrderedCltn> hosts(base::read_agent_list());
  return &*hosts;
}
