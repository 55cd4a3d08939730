#include "orblib/base/src/agent/silent_agents.h"

#include "orblib/base/src/agent/clock.h"

namespace base {

SilentAgents::Record& SilentAgents::record_of(const DSAddr& agent) {
  Record& record = _records[{agent.address(), agent.port()}];
  record.tally.agent = agent;
  return record;
}

void SilentAgents::count_missed(Record& record, Unheard why) {
  if (record.connected_now) record.tally.connected = true;
  if (record.tally.missed++ == 0) {
    record.tally.why = why;
    _unheard.emplace_back(record.tally.agent.address(), record.tally.agent.port());
  }
}

bool SilentAgents::passes_by(const DSAddr& agent, bool connected, long patience) {
  Record& record = record_of(agent);
  record.connected_now = connected;
  ++record.tally.asked;
  if (!record.silent_since) return false;
  if (agent_clock() - *record.silent_since >= patience) {
    record.silent_since.reset();
    record.silences = 0;
    return false;
  }
  // An answer between two silences does not start the count again: an agent that answers every
  // other question would otherwise cost a wait in every other listing.
  const bool known = connected || record.has_answered;
  if (record.silences < (known ? kMostSilences : 1)) return false;
  count_missed(record, record.last_why);
  return true;
}

void SilentAgents::heard(const DSAddr& agent) { record_of(agent).has_answered = true; }

bool SilentAgents::ask_again(const DSAddr& agent, Unheard why, bool silent) {
  Record& record = record_of(agent);
  record.last_why = why;
  if (silent) {
    ++record.silences;
    record.silent_since = agent_clock();
  }
  // A blip should cost nothing but the wait that it falls in. Where nothing listens, the answer
  // would be the same.
  const bool known = record.connected_now || record.has_answered;
  if (silent && why != Unheard::kRefused && known && record.silences < kMostSilences) return true;
  count_missed(record, why);
  return false;
}

void SilentAgents::missed_at_once(const DSAddr& agent, Unheard why) {
  Record& record = record_of(agent);
  record.connected_now = true;
  ++record.tally.asked;
  count_missed(record, why);
}

std::vector<AgentTally> SilentAgents::unheard() const {
  std::vector<AgentTally> tallies;
  for (const Endpoint& agent : _unheard) tallies.push_back(_records.at(agent).tally);
  return tallies;
}

}  // namespace base
