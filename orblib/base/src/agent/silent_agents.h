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
  /// It did not answer the question for its client handler, or sent nothing on the connection, or
  /// gave no answer to the request for the other agents.
  kNoAnswer,
  /// Nothing listens at its port, or the system could not send it the question.
  kRefused,
  /// Its client handler refused the connection, did not take it in time, or dropped it.
  kNoConnection,
  /// What came back was no reply with a set.
  kUnreadable,
  /// As the connected agent, it refused to name the other agents, so that the listing of the
  /// whole domain could not begin.
  kNoOthers,
};

/// The listings that asked one agent, and those that could not be had from it.
struct AgentTally {
  DSAddr agent{0};
  /// Whether a listing that could not be had from it asked it as the agent that the client was
  /// logged in to. Such a listing fails as a whole.
  bool connected = false;
  int asked = 0;
  int missed = 0;
  /// Why the first that could not.
  Unheard why = Unheard::kNoAnswer;
};

/// Remembers each agent whose client handler fell silent, or refused, so that listings pass it by
/// instead of waiting for it again and again, and counts for each agent the listings that could
/// not be had from it. An agent that has never answered costs one silence; the connected agent,
/// with which every listing fails, and one that has answered, which has shown that it lives, cost
/// at most `kMostSilences`, whatever their pattern, and the listing in which the first falls asks
/// them again at once, unless they refused. Silences are forgotten once the last is `patience`
/// seconds old. Agents go by their address and port.
class SilentAgents {
 public:
  /// How many silences the connected agent, or one that has answered, may cost before listings
  /// pass it by.
  static constexpr int kMostSilences = 2;

  /// Counts a listing that asks the agent, and tells whether it passes the agent by: one that has
  /// cost its silences, the last less than `patience` seconds of `agent_clock` ago.
  bool passes_by(const DSAddr& agent, bool connected, long patience);
  /// The listing had its set from the agent.
  void heard(const DSAddr& agent);
  /// The listing's question to the agent went unanswered. `silent` when it waited for the agent in
  /// vain, or the agent refused. Tells whether the listing should ask it again at once; otherwise
  /// the listing is counted as not had from it.
  bool ask_again(const DSAddr& agent, Unheard why, bool silent);
  /// The listing could not even begin with the connected agent.
  void missed_at_once(const DSAddr& agent, Unheard why);

  /// Each agent of which a listing could not be had, in the order in which the first could not.
  std::vector<AgentTally> unheard() const;

 private:
  using Endpoint = std::pair<unsigned int, int>;

  struct Record {
    AgentTally tally;
    /// Whether the listing now asking it asks it as the connected agent.
    bool connected_now = false;
    int silences = 0;
    bool has_answered = false;
    /// When it last fell silent.
    std::optional<long> silent_since;
    Unheard last_why = Unheard::kNoAnswer;
  };

  Record& record_of(const DSAddr& agent);
  void count_missed(Record& record, Unheard why);

  std::map<Endpoint, Record> _records;
  std::vector<Endpoint> _unheard;
};

}  // namespace base
