// The three reports, on standard output. With `names` they give host names, else dotted quads.
// One that needs an agent and finds none says so and ends the process with status 0.
#pragma once

namespace domscan {

void find_agents(bool names);

/// The hosts on which an activation daemon runs.
void find_oads(bool names);

/// Those registered with activation daemons, then those started by hand, as far as `pattern`
/// matches their repository ids.
void all_implementations(const char* pattern, bool use_agent_names, bool names);

}  // namespace domscan
