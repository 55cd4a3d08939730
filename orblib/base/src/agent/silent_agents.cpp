#include "orblib/base/src/agent/silent_agents.h"

#include "orblib/base/src/agent/clock.h"

namespace base {

SilentAgents::Record& SilentAgents::record_of(const DSAddr& agent) {
  Record& record = _records[{agent.address(), agent.port()}];
  record.tally.agent = agent;
  return record;
}

bool SilentAgents::passes_by(const DSAddr& agent, bool connected, long patience) {
  Record& record = record_of(agent);
  record.tally.connected = connected;
  ++record.tally.asked;
  if (!record.silent_since) return false;
  if (agent_clock() - *record.silent_since >= patience) {
    record.silent_since.reset();
    record.silences_in_a_row = 0;
    return false;
  }
  // A blip should cost only the listing that it falls in. Each that the connected agent fails is
  // lost; one that has answered is more likely to answer again than one that never has.
  const bool known = connected || record.has_answered;
  if (known && record.silences_in_a_row < kSilencesInARow) return false;
  ++record.tally.missed;
  return true;
}

void SilentAgents::heard(const DSAddr& agent) {
  Record& record = record_of(agent);
  record.has_answered = true;
  record.silent_since.reset();
  record.silences_in_a_row = 0;
}

void SilentAgents::missed(const DSAddr& agent, Unheard why, bool silent) {
  Record& record = record_of(agent);
  if (record.tally.missed++ == 0) {
    record.tally.why = why;
    _unheard.emplace_back(agent.address(), agent.port());
  }
  if (!silent) return;
  ++record.silences_in_a_row;
  record.silent_since = agent_clock();
}

std::vector<AgentTally> SilentAgents::unheard() const {
  std::vector<AgentTally> tallies;
  for (const Endpoint& agent : _unheard) tallies.push_back(_records.at(agent).tally);
  return tallies;
}

}  // namespace base
