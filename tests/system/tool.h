#pragma once

#include <gmock/gmock.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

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

/// The line on standard error that names an agent of which no listing could be had, and why.
inline std::string unheard(const std::string& agent, const std::string& why) {
  return "domscan: No listing could be had from the agent at " + agent + " (" + why +
         "): its objects are not in the report.\n";
}

/// The lines on standard error that name the parts of the report that may be wrong.
inline const std::string kOadsPart =
    "domscan: The list of OADs may be wrong: a listing that it needs could not be had.\n";
inline const std::string kImplementationsPart =
    "domscan: The lists of implementations may be wrong: a listing that they need could not be "
    "had.\n";

/// The standard output of a run that must end with status 0 and name on standard error, in any
/// order, each of the lines `unheard` gives for `agents`, then the lines of the `parts` that may
/// be wrong, and nothing else.
inline std::string report_without(const Command& words, const Environment& environment,
                                  const std::vector<std::string>& agents, const std::string& why,
                                  const std::vector<std::string>& parts = {kOadsPart,
                                                                           kImplementationsPart}) {
  const Outcome outcome = domscan(words, environment);
  EXPECT_EQ(outcome.status, 0);
  std::vector<std::string> lines;
  std::istringstream errors(outcome.err);
  for (std::string line; std::getline(errors, line);) lines.push_back(line + "\n");
  std::vector<std::string> expected;
  for (const std::string& agent : agents) expected.push_back(unheard(agent, why));
  const std::size_t named = std::min(lines.size(), expected.size());
  EXPECT_THAT(std::vector(lines.begin(), lines.begin() + named),
              testing::UnorderedElementsAreArray(expected));
  EXPECT_EQ(std::vector(lines.begin() + named, lines.end()), parts);
  return outcome.out;
}

/// The report on the agents when the only one is at `host`.
inline std::string one_agent(const std::string& host, int port = agent_port()) {
  return "\ndomscan: Found one agent at port " + std::to_string(port) + "\n\tHOST: " + host + "\n";
}

}  // namespace test
