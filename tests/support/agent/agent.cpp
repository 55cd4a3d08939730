#include "tests/support/agent/agent.h"

#include <cstdlib>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "tests/support/files.h"

namespace test {
namespace {

std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

Command command_line(const std::string& host, const std::vector<std::string>& peers,
                     Command words) {
  words.insert(words.begin(), {built("tests/bin/test_agent"), "--host", host});
  for (const std::string& peer : peers) words.insert(words.end(), {"--peer", peer});
  return words;
}

std::vector<std::string> words_of(const std::string& line) {
  std::istringstream words(line);
  return {std::istream_iterator<std::string>(words), {}};
}

}  // namespace

std::uint16_t agent_port() {
  return static_cast<std::uint16_t>(std::stoi(variable("BEACON_PORT")));
}

Agent::Agent(const std::string& host, const std::vector<std::string>& peers,
             const Command& further_options)
    : _process(command_line(host, peers, further_options)) {
  _process.read_until("ready");
}

std::string Agent::ask(const std::string& command) {
  _process.write(command + "\n");
  std::string answer = _process.read_line();
  if (answer == "?") throw std::invalid_argument("the agent does not understand: " + command);
  return answer;
}

void Agent::add(const std::string& name, int service_type, const std::string& host, int port,
                const std::string& reference) {
  ask("add " + name + " " + std::to_string(service_type) + " " + host + " " + std::to_string(port) +
      " " + reference);
}

void Agent::add_colliding(int count, const std::string& name, int service_type,
                          const std::string& host, int port) {
  ask("add-colliding " + std::to_string(count) + " " + name + " " + std::to_string(service_type) +
      " " + host + " " + std::to_string(port));
}

std::vector<std::string> Agent::providers() { return words_of(ask("providers")); }

std::vector<std::string> Agent::history(const std::string& event) {
  return words_of(ask("history " + event));
}

int Agent::heard(const std::string& event) { return std::stoi(ask("heard " + event)); }

bool Agent::hears(const std::string& event, int times) {
  return eventually([&] { return heard(event) >= times; });
}

Environment hurried(Duration second) {
  return {"LD_PRELOAD=" + built("tests/lib/libhaste.so"),
          "HURRIED_SECOND=" + std::to_string(second.count()),
          "ASAN_OPTIONS=" + variable("ASAN_OPTIONS") + ":verify_asan_link_order=0"};
}

}  // namespace test
