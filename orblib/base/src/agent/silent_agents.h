// The agents whose client handlers have fallen silent.
#pragma once

#include <map>
#include <utility>

#include "orblib/base/src/net/address.h"

namespace base {

/// Remembers for a while each agent that did not answer for its client handler, or refused, so
/// that listings pass it by instead of waiting for it again and again. Agents go by their address
/// and port.
class SilentAgents {
 public:
  void note(const DSAddr& agent);
  /// Whether the agent fell silent less than `patience` seconds of `agent_clock` ago. After that it
  /// is forgotten.
  bool passes_by(const DSAddr& agent, long patience);

 private:
  using Endpoint = std::pair<unsigned int, int>;

  /// When each fell silent.
  std::map<Endpoint, long> _since;
};

}  // namespace base
