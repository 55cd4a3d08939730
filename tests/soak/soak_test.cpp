// A domain under load while its servers and agents die and its datagrams get lost. The short form
// runs with the other tests. With DOMSCAN_FULL_SOAK set, as scripts/soak does, there are 200
// connections and 100,000 calls under faults.
#include <cstdlib>
#include <functional>
#include <iostream>
#include <sstream>

#include "tests/soak/domain.h"
#include "tests/system/tool.h"

namespace soak {
namespace {

struct Size {
  int clients;
  int servers;
  /// How often the list of faults is gone through.
  int cycles;
  /// Of each client, for each fault.
  int calls;
};

constexpr Size kShort{.clients = 4, .servers = 3, .cycles = 2, .calls = 60};
constexpr Size kFull{.clients = 20, .servers = 10, .cycles = 10, .calls = 100};

/// For tables that have grown and buffers kept for reuse; less than one connection holds.
constexpr long kHeapAllowance = 15'000;

std::set<std::string> listed_objects(const test::Command& words) {
  constexpr std::string_view kLabel = "\t\t\tOBJECT NAME: ";
  std::set<std::string> names;
  std::istringstream report(test::domscan(words).out);
  for (std::string line; std::getline(report, line);) {
    if (line.starts_with(kLabel)) names.insert(line.substr(kLabel.size()));
  }
  return names;
}

/// The level of a process when it has come down to so many descriptors, as it must.
Level settled(test::Process& member, int descriptors) {
  test::eventually([&] { return level_of(member).descriptors == descriptors; });
  const Level level = level_of(member);
  EXPECT_EQ(level.descriptors, descriptors);
  return level;
}

class Soak : public testing::Test {
 protected:
  /// A round of calls, in the middle of which `fault` strikes. Gives how many raised an exception.
  int call_during(const std::function<void()>& fault) {
    domain.begin_calls(size.calls);
    fault();
    const Tally tally = domain.await_calls();
    EXPECT_EQ(tally.right + tally.raised, size.clients * size.calls) << tally.wrong << " wrong";
    calls += size.clients * size.calls;
    raised += tally.raised;
    return tally.raised;
  }

  bool recovers() {
    return test::eventually([this] { return call_during([] {}) == 0; });
  }

  /// Server 0 is spared, so that its level tells of the whole run.
  void go_through_faults(int cycle) {
    const int server = 1 + cycle % (size.servers - 1);
    const int other_server = 1 + (cycle + 1) % (size.servers - 1);
    const int agent = cycle % Domain::kAgents;
    call_during([&] { domain.servers[server].process.reset(); });
    call_during([&] {
      for (auto& deaf : domain.agents) deaf->ask("drop 10");
      domain.start_server(server);
    });
    call_during([&] { domain.agents.at(agent).reset(); });
    call_during([&] {
      domain.servers[other_server].process.reset();
      domain.start_agent(agent);
    });
    call_during([&] { domain.start_server(other_server); });
  }

  /// The clients, and the server that is never killed.
  std::vector<test::Process*> survivors() {
    std::vector<test::Process*> members{&*domain.servers[0].process};
    for (test::Process& client : domain.clients) members.push_back(&client);
    return members;
  }

  /// The level of a server without clients, once its cached buffers have reached their size.
  Level warmed_up(test::Process& server) {
    const int descriptors = level_of(server).descriptors;
    domain.start_clients(1);
    domain.begin_calls(1);
    EXPECT_EQ(domain.await_calls().right, 1);
    domain.clients.clear();
    return settled(server, descriptors);
  }

  void expect_back_at(const Level& before, test::Process& member) {
    const Level now = settled(member, before.descriptors);
    EXPECT_LE(now.heap_bytes, before.heap_bytes + kHeapAllowance);
    largest_growth = std::max(largest_growth, now.heap_bytes - before.heap_bytes);
  }

  const Size size = std::getenv("DOMSCAN_FULL_SOAK") ? kFull : kShort;
  Domain domain{size.servers};
  int calls = 0;
  int raised = 0;
  long largest_growth = 0;
};

TEST_F(Soak, EveryCallEndsWellAndTheDomainRecovers) {
  test::Process& spared = *domain.servers[0].process;
  const Level idle = warmed_up(spared);
  domain.start_clients(size.clients);
  ASSERT_TRUE(recovers());
  std::vector<Level> busy;
  for (test::Process* member : survivors()) busy.push_back(level_of(*member));
  ASSERT_EQ(busy[0].descriptors, idle.descriptors + size.clients);

  for (int cycle = 0; cycle < size.cycles; ++cycle) go_through_faults(cycle);
  EXPECT_GT(raised, 0) << "the faults were not felt";
  ASSERT_TRUE(recovers());

  // Agents keep the registrations of a killed server until somebody finds it dead.
  std::set<std::string> listed;
  test::eventually([&] {
    listed = listed_objects({"-d", "-LOCverify", "1"});
    return listed == domain.live_objects();
  });
  EXPECT_EQ(listed, domain.live_objects());

  auto level = busy.begin();
  for (test::Process* member : survivors()) expect_back_at(*level++, *member);
  for (test::Process& client : domain.clients) EXPECT_EQ(client.wait().status, 0);
  expect_back_at(idle, spared);
  for (Domain::Server& server : domain.servers) EXPECT_EQ(server.process->wait().status, 0);

  std::cout << size.clients * size.servers << " connections, " << calls << " calls, " << raised
            << " exceptions; no heap grew by more than " << largest_growth << " bytes\n";
}

}  // namespace
}  // namespace soak
