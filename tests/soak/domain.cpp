/*
 * Starts, kills and questions the processes of a test domain. Agents come up before servers, and
 * clients last, since their command line takes the servers' names. Commands and answers are lines
 * on a process's standard input and output; begin_calls and await_calls belong together, one round
 * at a time.
 */
#include "tests/soak/domain.h"

#include <sstream>

#include "tests/support/files.h"
#include "tests/support/sockets.h"

namespace soak {
namespace {

std::string agent_host(int number) {
  return "127.0.0." + std::to_string(number % Domain::kAgents + 1);
}

/// Leads a process to one agent first. The allocator's
/// cache is off, because the freed blocks in it would count as used.
test::Environment near_agent(int number) {
  return {"BEACON_ADDR=" + agent_host(number), "GLIBC_TUNABLES=glibc.malloc.tcache_count=0"};
}

/// The rest of the next line that begins with `word`.
std::istringstream answer(test::Process& member, const std::string& word) {
  return std::istringstream(member.read_until(word).substr(word.size()));
}

}  // namespace

Level level_of(test::Process& member) {
  member.write("heap\n");
  Level level{};
  answer(member, "heap ") >> level.heap_bytes;
  level.descriptors = test::open_descriptors(member.pid());
  return level;
}

Domain::Domain(int server_count) : servers(server_count) {
  for (int number = 0; number < kAgents; ++number) start_agent(number);
  for (int number = 0; number < server_count; ++number) start_server(number);
}

void Domain::start_agent(int number) {
  agents.at(number).emplace(agent_host(number),
                            std::vector{agent_host(number + 1), agent_host(number + 2)});
}

void Domain::start_server(int number) {
  Server& server = servers.at(number);
  server.name = "server" + std::to_string(number);
  // Counts the starts of all servers together: with three servers, the first restart of any gets
  // life4.
  server.life = "life" + std::to_string(++server_starts);
  // An odd server gets its port once and returns to it; an even one passes 0 at each start.
  if (number % 2 != 0 && server.port == 0) server.port = test::free_port();
  const test::Command command{test::built("tests/bin/soak_server"),
                              server.name,
                              server.life,
                              "-OAipaddr",
                              "127.0.0.1",
                              "-OAport",
                              std::to_string(server.port)};
  server.process.emplace(command, near_agent(number)).read_until("ready");
}

void Domain::start_clients(int count) {
  test::Command command{test::built("tests/bin/soak_client")};
  for (const Server& server : servers) command.push_back(server.name);
  for (int number = 0; number < count; ++number) clients.emplace_back(command, near_agent(number));
}

void Domain::begin_calls(int each) {
  for (test::Process& client : clients) client.write(std::to_string(each) + "\n");
  // Waits for the last client only; the others may not have got so far. `each` must be at least 1,
  // as a client without calls never prints `busy`.
  clients.back().read_until("busy");
}

Tally Domain::await_calls() {
  Tally sum;
  for (test::Process& client : clients) {
    Tally own;
    answer(client, "done ") >> own.right >> own.raised >> own.wrong;
    sum = {sum.right + own.right, sum.raised + own.raised, sum.wrong + own.wrong};
  }
  return sum;
}

std::set<std::string> Domain::live_objects() const {
  std::set<std::string> names;
  for (const Server& server : servers) {
    if (server.process) names.insert({server.name, server.life});
  }
  return names;
}

}  // namespace soak
