// The close request that the agent gets when SIGINT or SIGTERM ends the process.
#pragma once

class DSAddr;

namespace base {

/// Has the request sent from `fd` to `agent` if such a signal comes.
void prepare_farewell(int fd, const DSAddr& agent);

/// Call before that descriptor is closed.
void withdraw_farewell();

}  // namespace base
