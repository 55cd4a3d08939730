// Finding an agent.
#pragma once

#include <optional>

#include "orblib/base/src/collections/ordered_collection.h"
#include "orblib/base/src/net/address.h"

namespace base {

struct FoundAgent {
  /// Where it serves its clients, by its own account.
  DSAddr address;
  /// The host that its answer came from.
  unsigned int source;
};

/// The agent list, as `TAVString`: the hosts of BEACON_ADDR, the agent-address file and
/// "ORBagentaddr".
DSOrderedCltn read_agent_list();

/// Asks at `port` until an agent answers: the host of "ORBagentaddr", this host, the hosts of the
/// agent list, and last every host by broadcast. Blocks for one second on this host, and for up to
/// five on each of the others.
std::optional<FoundAgent> discover_agent(int port);

}  // namespace base
