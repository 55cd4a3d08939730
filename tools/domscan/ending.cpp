/*
 * Gathers what the run could not have while the reports are made, and turns it into messages and
 * an exit status at the end. `plan_parts` sets what is due, `make_part` marks what was made and
 * what lost a listing meanwhile, and `finish` compares the two. They meet in the one `Losses`
 * object, so the plan must be set before the run can end early. A failure to write the report
 * comes before all losses and suppresses their messages.
 */
#include "tools/domscan/ending.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <set>
#include <vector>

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
    case base::Unheard::kNoOthers:
      return "it did not name the other agents";
  }
  return "";
}

/// What it costs the report, which may hold objects. Every listing fails with the connected agent,
/// not only its part.
const char* consequence(const base::AgentTally& tally, bool objects) {
  // For the connected agent the numbers do not matter, only whether an object has been printed by
  // now, so this must be asked at the end of the run.
  if (tally.connected) {
    return objects ? "some objects of the domain may not be in the report"
                   : "no objects of the domain are in the report";
  }
  // With 2 of 2 listings missed nothing came from this agent; with 1 of 3 the rest may still have
  // brought its objects.
  return tally.missed == tally.asked ? "its objects are not in the report"
                                     : "some or all of its objects may not be in the report";
}

struct Unnamed {
  DSAddr agent{0};
  base::Unheard why = base::Unheard::kNoAnswer;
};

/// What the run was to make, what it made, and what it could not have, as it goes.
struct Losses {
  std::vector<Part> planned;
  std::set<Part> made;
  bool objects = false;
  std::optional<Unnamed> others;
  /// The parts made while a listing could not be had.
  std::set<Part> parts;
};

Losses& losses() {
  static Losses all;
  return all;
}

// The sum over all agents. `make_part` compares two of these sums to see whether a listing was
// lost in between.
int listings_missed() {
  const DSUser* const user = DSUser::instance(0);
  if (!user) return 0;
  int missed = 0;
  for (const base::AgentTally& tally : user->unheard_agents()) missed += tally.missed;
  return missed;
}

void name_unheard_agents() {
  const DSUser* const user = DSUser::instance(0);
  if (!user) return;
  for (const base::AgentTally& tally : user->unheard_agents()) {
    std::cerr << "domscan: ";
    if (tally.missed == tally.asked) {
      std::cerr << "No listing could be had";
    } else {
      std::cerr << tally.missed << " of " << tally.asked << " listings could not be had";
    }
    std::cerr << " from the agent at " << tally.agent.ntoa() << " (" << reason(tally.why)
              << "): " << consequence(tally, losses().objects) << ".\n";
  }
}

void name_doubtful_part(Part part) {
  if (part == Part::kOads) {
    std::cerr << "domscan: The list of OADs may be wrong: a listing that it needs could not be "
                 "had.\n";
  } else {
    std::cerr << "domscan: The lists of implementations may be wrong: a listing that they need "
                 "could not be had.\n";
  }
}

void name_missing_part(Part part) {
  if (part == Part::kOads) {
    std::cerr << "domscan: The list of OADs is not in the report: the run ended before it was "
                 "made.\n";
  } else {
    std::cerr << "domscan: The lists of implementations are not in the report: the run ended "
                 "before they were made.\n";
  }
}

void name_doubtful_parts() {
  const Losses& lost = losses();
  if (lost.others) {
    std::cerr << "domscan: The other agents could not be had from the agent at "
              << lost.others->agent.ntoa() << " (" << reason(lost.others->why)
              << "): the list of agents may lack some.\n";
  }
  // A run that ends early without a loss ends for a reason that it has given.
  const bool lost_any = lost.others || listings_missed() > 0;
  // Follows the plan, so each message comes in the order in which the parts were due, and a part
  // that was not asked for is not mentioned.
  for (const Part part : lost.planned) {
    if (!lost.made.contains(part)) {
      // An invalid pattern, for instance, ends the run inside a part but has printed its own
      // message; without a loss nothing is added to it.
      if (lost_any) name_missing_part(part);
    } else if (lost.parts.contains(part)) {
      name_doubtful_part(part);
    }
  }
}

[[noreturn]] void end_as_the_reader_left() {
  // The agent still hears that this client leaves.
  DSUser::shutdown();
  // A write can only return EPIPE while the signal is ignored, blocked or handled, so the default
  // action is restored before it is raised.
  std::signal(SIGPIPE, SIG_DFL);
  std::raise(SIGPIPE);
  // Reached only if the signal did not end the process, as when it is blocked. On Linux the status
  // is 128 + 13 = 141.
  std::_Exit(kSignalled + SIGPIPE);
}

}  // namespace

void finish(int status) {
  // This also flushes the report, so what waits in the buffer is written before any message about
  // losses.
  const int failure = output_failure();
  if (failure == EPIPE) end_as_the_reader_left();
  if (failure != 0) {
    std::cerr << "domscan: The report could not be written: " << std::strerror(failure)
              << std::endl;
    // The caller's `status` is dropped here: a run whose report was not written does not succeed.
    std::exit(EXIT_FAILURE);
  }
  name_unheard_agents();
  name_doubtful_parts();
  std::cerr.flush();
  std::exit(status);
}

void plan_parts(const std::vector<Part>& parts) { losses().planned = parts; }

void make_part(Part part, const std::function<void()>& make) {
  // Only the difference counts: with 2 missed before and 3 after, this part is doubtful; with 2
  // and 2 it is not, whatever earlier parts lost.
  const int missed_before = listings_missed();
  make();
  // Comes after `make` returns. If `make` ends the run through `finish`, the part stays planned
  // but not made, and can be named as missing.
  losses().made.insert(part);
  if (listings_missed() > missed_before) losses().parts.insert(part);
}

void objects_reported() { losses().objects = true; }

void others_unnamed(const DSAddr& agent, int status) {
  const DSUser* const user = DSUser::instance(0);
  base::Unheard why = base::Unheard::kNoOthers;
  // `kAgentFailed` keeps the reason that the agent did not name the others; for other statuses the
  // client tells why it got no answer.
  if (status != DSUser::kAgentFailed) {
    why = user ? user->why_unanswered() : base::Unheard::kNoAnswer;
  }
  losses().others = Unnamed{agent, why};
}

void finish_if_unwritten() {
  // The check flushes first, so a failure shows up here and not only once the buffer fills.
  if (output_failure() != 0) finish(EXIT_FAILURE);
}

}  // namespace domscan
