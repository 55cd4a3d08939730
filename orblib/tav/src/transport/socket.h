// The system calls that the transports share.
#pragma once

#include <optional>

#include "orblib/base/src/process/descriptor.h"

namespace tav {

/// Waits until the `poll` event, or a failure, is there; no longer than `seconds` when given, even
/// across signals. Gives 1 when it is, 0 at the time-out, and -1 with `errno` when the wait fails.
int wait_for_event(int fd, short event, std::optional<unsigned long> seconds);

/// A time-out of the transports as an argument of `wait_for_event`: 0 stands for no limit.
inline std::optional<unsigned long> limit_of(unsigned long timeout) {
  return timeout ? std::optional(timeout) : std::nullopt;
}

/// A blocking TCP socket that is closed on exec.
base::Descriptor open_tcp_socket();

/// Sets an integer option, and ignores a refusal.
void set_socket_option(int fd, int level, int option, int value);

/// Raises what `errno` calls for after a call that makes a descriptor: CORBA_NO_RESOURCES for a
/// shortage, otherwise CORBA_COMM_FAILURE after `perror(label)`.
[[noreturn]] void raise_no_descriptor(const char* label);

}  // namespace tav
