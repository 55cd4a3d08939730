#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/process.h"

namespace test {

/// The port at which this process and its children seek agents.
std::uint16_t agent_port();

/// A location agent in a process of its own, which ends with the object. It is ready when the
/// constructor returns. Clients find the one on 127.0.0.1 by themselves; BEACON_ADDR or
/// "-ORBagentaddr" leads them to another.
class Agent {
 public:
  /// `peers` are the hosts of the domain's other agents, which need not be running.
  explicit Agent(const std::string& host = "127.0.0.1", const std::vector<std::string>& peers = {},
                 const Command& further_options = {});

  /// Carries out one of the commands that commands.cpp lists, and gives its answer.
  std::string ask(const std::string& command);

  /// Holds a provider that no process owns. `service_type` is 4, or 5 for a daemon's registration.
  /// `reference` becomes the text of the name's resource. None of the words may contain a blank.
  void add(const std::string& name, int service_type = 4, const std::string& host = "127.0.0.1",
           int port = 1, const std::string& reference = "");

  /// Holds `count` providers like `add`, each named `name` and a text of 30 letters, whose names
  /// all have one hash.
  void add_colliding(int count, const std::string& name, int service_type = 4,
                     const std::string& host = "127.0.0.1", int port = 1);

  /// The text of each provider's name, sorted.
  std::vector<std::string> providers();

  /// How often it has heard something: "locate", "handler", "login", "alive", "close", "agents",
  /// "names", "muted" (a question for the client handler left unanswered), a client's "ack",
  /// "still-here" or "closed", and "find", "list", "register", "unregister", "watch", "unwatch" or
  /// "suspect", each of these alone or followed by a blank and a name.
  int heard(const std::string& event);
  /// The names heard with an event, each once, in the order in which they first came.
  std::vector<std::string> history(const std::string& event);
  /// Waits until it has been heard that often; false when patience runs out.
  bool hears(const std::string& event, int times = 1);

  /// Ends it without a word to its clients.
  void kill() { _process.stop(SIGKILL); }

 private:
  Process _process;
};

inline constexpr Duration kHurriedSecond{50};

/// An environment in which a second of the agent client's waits lasts only `second`.
Environment hurried(Duration second = kHurriedSecond);

}  // namespace test
