// What the reports share.
#pragma once

#include <string_view>

#include "orblib/base/src/agent/user.h"
#include "orblib/locservice/src/interfaces.h"

namespace domscan {

/// The agent client, logged in. When there is no agent, says so and ends the process with status 0.
DSUser& agent_client();

/// The location service of this process; nil when there is none. May raise.
ObjLocation::Agent_var location_service();

/// Tells, on standard error, why the location service gave no listing.
void report_failure(const CORBA_Exception& failure);

/// Whether a repository id or interface name is the activation daemon's own.
bool _isOAD(std::string_view name);

/// The host's name or dotted quad, which lasts until the next call. The address 0 has no name, and
/// is given as its dotted quad.
const char* host_text(const DSAddr& address, bool names);

/// Writes the line that introduces a host, unless it is null.
void print_host(const char* host);

}  // namespace domscan
