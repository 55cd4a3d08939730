#pragma once

#include <gmock/gmock.h>

#include <string>

#include "tests/support/agent/agent.h"
#include "tests/support/files.h"

namespace test {

inline const std::string kNoOads = "\ndomscan: There are no OADs running on in your domain.\n";
inline const std::string kNoneActivable =
    "\ndomscan: There are no Object Implementations registered with OADs.\n";
inline const std::string kNoneManual =
    "\ndomscan: There are no manually started Object Implementations.\n";
inline const std::string kActivable =
    "\ndomscan: Following are the list of Implementations registered with OADs.\n";
inline const std::string kManual =
    "\ndomscan: Following are the list of Implementations started manually.\n";

/// Runs the built tool to its end.
inline Outcome domscan(Command words, const Environment& environment = {}) {
  words.insert(words.begin(), built("bin/domscan"));
  return run(words, environment);
}

/// The standard output of a run that must end with status 0 and nothing on standard error.
inline std::string report(const Command& words, const Environment& environment = {}) {
  const Outcome outcome = domscan(words, environment);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "");
  return outcome.out;
}

/// The report on the agents when the only one is at `host`.
inline std::string one_agent(const std::string& host, int port = agent_port()) {
  return "\ndomscan: Found one agent at port " + std::to_string(port) + "\n\tHOST: " + host + "\n";
}

}  // namespace test
