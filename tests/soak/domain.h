#pragma once

#include <array>
#include <deque>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/agent/agent.h"

namespace soak {

/// How calls ended.
struct Tally {
  int right = 0;
  int raised = 0;
  int wrong = 0;
};

/// What a process holds.
struct Level {
  int descriptors;
  long heap_bytes;
};

Level level_of(test::Process& member);

/// Three agents, and servers and clients spread over them. Every client calls every server.
struct Domain {
  static constexpr int kAgents = 3;

  struct Server {
    /// What clients bind to.
    std::string name;
    /// The name of a further object, new with each start, which no stale registration can have.
    std::string life;
    std::uint16_t port = 0;
    std::optional<test::Process> process;
  };

  explicit Domain(int server_count);

  /// Both kill the one that runs, if any. Servers with odd numbers keep their port.
  void start_agent(int number);
  void start_server(int number);
  void start_clients(int count);

  /// Has each client make so many calls, and returns while they are at it.
  void begin_calls(int each);
  Tally await_calls();

  std::set<std::string> live_objects() const;

  std::array<std::optional<test::Agent>, kAgents> agents;
  std::deque<Server> servers;
  std::deque<test::Process> clients;
  int server_starts = 0;
};

}  // namespace soak
