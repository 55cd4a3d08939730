// The agents whose client handlers have fallen silent.
#pragma once

#include <map>
#include <utility>

#include "orblib/base/src/net/address.h"

namespace base {

/// Remembers for a while each agent whose client handler did not answer, so that listings pass it
/// by instead of waiting for it again and again. Agents go by their address and port.
class SilentAgents {
 public:
  /// `patience` is in seconds of `agent_clock`.
  explicit SilentAgents(long patience) : _patience(patience) {}

  void note(const DSAddr& agent);
  /// Whether the agent fell silent less than the patience ago. After that it is forgotten.
  bool passes_by(const DSAddr& agent);

 private:
  using Endpoint = std::pair<unsigned int, int>;

  long _patience;
  /// When each fell silent.
  std::map<Endpoint, long> _since;
};

}  // namespace base
