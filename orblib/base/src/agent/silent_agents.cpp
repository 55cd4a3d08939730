#include "orblib/base/src/agent/silent_agents.h"

#include "orblib/base/src/agent/clock.h"

namespace base {

void SilentAgents::note(const DSAddr& agent) {
  _since[{agent.address(), agent.port()}] = agent_clock();
}

bool SilentAgents::passes_by(const DSAddr& agent, long patience) {
  const auto found = _since.find({agent.address(), agent.port()});
  if (found == _since.end()) return false;
  if (agent_clock() - found->second < patience) return true;
  _since.erase(found);
  return false;
}

}  // namespace base
