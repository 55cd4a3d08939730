// What the listings could not have from each agent, and which agents they pass by.
#pragma once

#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "orblib/base/src/net/address.h"

namespace base {

/// Why a listing could not be had from an agent.
enum class Unheard {
  /// It did not answer the question for its client handler, or sent nothing on the connection.
  kNoAnswer,
  /// Nothing listens at its port, or the system could not send it the question.
  kRefused,
  /// Its client handler refused the connection, did not take it in time, or dropped it.
  kNoConnection,
  /// What came back was no reply with a set.
  kUnreadable,
};

/// The listings that asked one agent, and those that could not be had from it.
struct AgentTally {
  DSAddr agent{0};
  /// Whether the client was logged in to it when it was last asked.
  bool connected = false;
  int asked = 0;
  int missed = 0;
  /// Why the first that could not.
  Unheard why = Unheard::kNoAnswer;
};

/// Remembers each agent whose client handler fell silent, or refused, so that listings pass it by
/// instead of waiting for it again and again: an agent that has never answered at its first
/// silence; the connected agent, with which every listing fails, and one that has answered, which
/// has shown that it lives, at their second silence in a row. Agents go by their address and port.
/// Also counts, for each agent, the listings that could not be had from it.
class SilentAgents {
 public:
  /// How many listings in a row wait for the connected agent, or for one that has answered, before
  /// they pass it by.
  static constexpr int kSilencesInARow = 2;

  /// Counts a listing that asks the agent, and tells whether it passes the agent by: one that fell
  /// silent less than `patience` seconds of `agent_clock` ago. After that it is forgotten.
  bool passes_by(const DSAddr& agent, bool connected, long patience);
  /// The listing had its set from the agent.
  void heard(const DSAddr& agent);
  /// It did not. `silent` when it waited for the agent in vain, or the agent refused.
  void missed(const DSAddr& agent, Unheard why, bool silent);

  /// Each agent of which a listing could not be had, in the order in which the first could not.
  std::vector<AgentTally> unheard() const;

 private:
  using Endpoint = std::pair<unsigned int, int>;

  struct Record {
    AgentTally tally;
    int silences_in_a_row = 0;
    bool has_answered = false;
    /// When it last fell silent, unless it answered since.
    std::optional<long> silent_since;
  };

  Record& record_of(const DSAddr& agent);

  std::map<Endpoint, Record> _records;
  std::vector<Endpoint> _unheard;
};

}  // namespace base
