#include "tools/domscan/ending.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "orblib/base/src/agent/user.h"
#include "tools/domscan/output.h"

namespace domscan {
namespace {

/// The status that a shell gives a process that a signal ended, less the signal.
constexpr int kSignalled = 128;

const char* reason(base::Unheard why) {
  switch (why) {
    case base::Unheard::kNoAnswer:
      return "no answer";
    case base::Unheard::kRefused:
      return "refused";
    case base::Unheard::kNoConnection:
      return "its handler took no connection";
    case base::Unheard::kUnreadable:
      return "its reply could not be read";
  }
  return "";
}

/// What it costs the report. Every listing fails with the connected agent, not only its part.
const char* consequence(bool connected, bool all_missed) {
  if (connected) {
    return all_missed ? "no objects of the domain are in the report"
                      : "some objects of the domain may not be in the report";
  }
  return all_missed ? "its objects are not in the report"
                    : "some of its objects may not be in the report";
}

void name_unheard_agents() {
  const DSUser* const user = DSUser::instance(0);
  if (!user) return;
  for (const base::AgentTally& tally : user->unheard_agents()) {
    const bool all_missed = tally.missed == tally.asked;
    std::cerr << "domscan: ";
    if (all_missed) {
      std::cerr << "No listing could be had";
    } else {
      std::cerr << tally.missed << " of " << tally.asked << " listings could not be had";
    }
    std::cerr << " from the agent at " << tally.agent.ntoa() << " (" << reason(tally.why)
              << "): " << consequence(tally.connected, all_missed) << ".\n";
  }
  std::cerr.flush();
}

[[noreturn]] void end_as_the_reader_left() {
  // The agent still hears that this client leaves.
  DSUser::shutdown();
  std::signal(SIGPIPE, SIG_DFL);
  std::raise(SIGPIPE);
  std::_Exit(kSignalled + SIGPIPE);
}

}  // namespace

void finish(int status) {
  const int failure = output_failure();
  if (failure == EPIPE) end_as_the_reader_left();
  if (failure != 0) {
    std::cerr << "domscan: The report could not be written: " << std::strerror(failure)
              << std::endl;
    std::exit(EXIT_FAILURE);
  }
  name_unheard_agents();
  std::exit(status);
}

void finish_if_unwritten() {
  if (output_failure() != 0) finish(EXIT_FAILURE);
}

}  // namespace domscan
