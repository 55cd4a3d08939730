// How a run ends.
#pragma once

#include <functional>
#include <vector>

#include "orblib/base/src/net/address.h"

namespace domscan {

/// The parts of the report that a missing listing can make wrong.
enum class Part { kOads, kImplementations };

/// The parts that the run is to make, so that its end can name those that it did not make.
void plan_parts(const std::vector<Part>& parts);

/// Makes one part of the report, and remembers it as one that may be wrong when a listing could
/// not be had meanwhile.
void make_part(Part part, const std::function<void()>& make);

/// The report holds an object of the domain: a daemon or an implementation.
void objects_reported();

/// The request for the other agents failed with the agent client's `status`, so that the report
/// on the agents may lack some.
void others_unnamed(const DSAddr& agent, int status);

/// Ends the run with `status`, after naming on standard error each agent whose listings could not
/// all be had, and each part of the report that may be wrong for it or, when the run ends before
/// it, is not in the report. When the report could not be written, says so in one line and ends
/// with status 1 instead; when its reader went away, ends silently, as SIGPIPE ends a process.
[[noreturn]] void finish(int status);

/// Ends the run at once when the report can no longer be written.
void finish_if_unwritten();

}  // namespace domscan
