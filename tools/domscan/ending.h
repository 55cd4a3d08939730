// How a run ends.
#pragma once

namespace domscan {

/// Ends the run with `status`, after naming on standard error each agent whose listings could not
/// all be had.
[[noreturn]] void finish(int status);

}  // namespace domscan
