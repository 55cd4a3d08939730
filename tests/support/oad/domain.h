// For tests whose own process is a client or a server in a domain with one agent.
#pragma once

#include <gmock/gmock.h>

#include "tests/support/agent/agent.h"
#include "tests/support/files.h"
#include "tests/support/probe/serving.h"

namespace probe {

/// A program of this build that listens on loopback.
inline test::Command on_loopback(const std::string& program, test::Command words = {}) {
  words.insert(words.begin(), {test::built(program), "-OAipaddr", "127.0.0.1"});
  return words;
}

/// The daemon for tests, in a process of its own. It is ready when the constructor returns.
struct Oad {
  explicit Oad(const test::Command& words = {})
      : process(on_loopback("tests/bin/test_oad", words)) {}

  /// The words that register an implementation, by default probe_server's.
  static test::Command holding(const std::string& policy, const std::string& id = kRepositoryId,
                               const std::string& name = "far") {
    return {"--register", id, name, policy, test::built("tests/bin/probe_server")};
  }

  test::Process process;
  const std::string reference = process.read_until("ready ").substr(sizeof "ready");
  const std::uint16_t port = wire::from_ior_string(reference).port;
};

class DomainTest : public testing::Test {
 protected:
  /// Starts this process's ORB and adapter, with the agents switched on.
  static TAVSimpleAdapter& join(test::Command words = {}) {
    words.insert(words.begin(), {"-ORBagent", "1", "-OAagent", "1"});
    return start_adapter(words);
  }

  test::Agent agent;
};

}  // namespace probe
