// The tool as a whole process, against agents on loopback.
#include <algorithm>
#include <deque>
#include <stdexcept>
#include <string_view>

#include "bench/figures.h"
#include "bench/timed_run.h"
#include "orblib/tav/src/locator/names.h"
#include "tests/support/agent/agent.h"
#include "tests/support/files.h"
#include "tests/support/giop_wire.h"
#include "tests/support/sockets.h"

namespace bench {
namespace {

constexpr int kObjectsPerInterface = 50;
constexpr const char* kDeadHost = "127.0.0.4";

// Each search starts one character after the last match, so overlapping ones count: "aa" is in
// "aaa" twice.
int occurrences(std::string_view part, std::string_view text) {
  int count = 0;
  for (auto at = text.find(part); at != text.npos; at = text.find(part, at + 1)) ++count;
  return count;
}

/// Three agents at a port of their own, which hold the objects of every interface between them.
/// With `dead_agent` they also name a fourth, which has died.
class Domain {
 public:
  explicit Domain(int objects, int per_interface = kObjectsPerInterface, bool dead_agent = false)
      : _objects(objects), _per_interface(per_interface) {
    std::vector<std::string> domain = _hosts;
    if (dead_agent) {
      domain.push_back(kDeadHost);
      // Started and killed before the live agents come up, so they never meet it alive.
      test::Agent(kDeadHost, {}, test::Command{"--port", _port}).kill();
    }
    for (const std::string& host : _hosts) {
      std::vector<std::string> peers = domain;
      std::erase(peers, host);
      _agents.emplace_back(host, peers, test::Command{"--port", _port});
    }
    for (int number = 0; number < objects; ++number) add_object(number);
  }

  /// A run of the tool, which must list every object.
  Run scan() const {
    Run run = timed_run({test::built("bin/domscan"), "-d", "-ORBagentport", _port});
    // The count must be exact: an object missing or one listed twice fails the run.
    if (occurrences("OBJECT NAME: ", run.out) != _objects) {
      throw std::runtime_error("domscan did not list every object");
    }
    return run;
  }

 private:
  /// Under the four names that a server gives it.
  void add_object(int number) {
    const std::string id = "IDL:Shop/Kind" + std::to_string(number / _per_interface) + ":1.0";
    const std::string name = "object" + std::to_string(number);
    const std::size_t home = number % _hosts.size();
    // The cast to 16 bits keeps the value for numbers up to 63535; the largest domain here ends at
    // 9999, port 11999.
    const wire::Reference target{id, _hosts[home], static_cast<std::uint16_t>(2000 + number),
                                 wire::persistent_key(wire::Order::little, id, name)};
    const std::string reference = wire::to_ior_string(target);
    for (const char* host : {"", target.host.c_str()}) {
      for (const char* instance : {"", name.c_str()}) {
        _agents[home].add(tav::agent_name(host, id.c_str(), instance), 4, target.host, target.port,
                          reference);
      }
    }
  }

  const std::vector<std::string> _hosts{"127.0.0.1", "127.0.0.2", "127.0.0.3"};
  const std::string _port = std::to_string(test::free_port());
  // Declared after the hosts and the port, so it is destroyed before them. A deque adds an agent
  // at the end without moving those already there.
  std::deque<test::Agent> _agents;
  int _objects;
  int _per_interface;
};

}  // namespace

Figure growth_of_report() {
  constexpr int kRounds = 15;
  const Domain large(10'000);
  const Domain small(1'000);
  double memory = 0;
  const auto scan_large = [&] {
    const Run run = large.scan();
    // Keeps the peak over all large scans, including the first, whose time is not counted.
    memory = std::max(memory, run.resident_mib);
    return run.cpu_seconds;
  };
  // CPU time is compared, so time that the tool spends waiting for agents does not blur the
  // growth.
  const Comparison times = compare(kRounds, scan_large, [&] { return small.scan().cpu_seconds; });
  return {times, memory};
}

Figure listing_beside_dead_agent() {
  constexpr int kRounds = 3;
  constexpr int kObjects = 3;
  // One object to an interface, so the three objects are of three interfaces and each live agent
  // holds one.
  const Domain with_dead_agent(kObjects, 1, true);
  const Domain healthy(kObjects, 1);
  // Elapsed time here, since a wait for the dead agent would hardly show as CPU time.
  return {compare(
      kRounds, [&] { return with_dead_agent.scan().seconds; },
      [&] { return healthy.scan().seconds; })};
}

Figure start_of_tool() {
  constexpr int kRounds = 301;
  const test::Agent agent;
  const auto printing = [](const char* expected, const test::Command& command) {
    return [=] {
      const Run run = timed_run(command);
      if (occurrences(expected, run.out) == 0) throw std::runtime_error("unexpected: " + run.out);
      return run.seconds;
    };
  };
  return {compare(kRounds, printing("Found one agent", {test::built("bin/domscan"), "-a", "-d"}),
                  printing("one line", {test::built("tests/bin/one_line")}))};
}

}  // namespace bench
