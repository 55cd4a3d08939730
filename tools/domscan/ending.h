// How a run ends.
#pragma once

namespace domscan {

/// Ends the run with `status`, after naming on standard error each agent whose listings could not
/// all be had. When the report could not be written, says so in one line and ends with status 1
/// instead; when its reader went away, ends silently, as SIGPIPE ends a process.
[[noreturn]] void finish(int status);

/// Ends the run at once when the report can no longer be written.
void finish_if_unwritten();

}  // namespace domscan
