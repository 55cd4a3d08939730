#pragma once

#include <cstdint>

/// How a proxy binds to its object and how long it waits. Time-outs are whole seconds, and 0 means
/// no limit. The initial values are the process defaults at start-up.
struct CORBA_BindOptions {
  /// Leaves the connecting of a bind by name to the first request.
  unsigned char defer_binding = false;
  /// Reports a lost connection as CORBA_TRANSIENT, after which stubs rebind and call again.
  unsigned char rebind_allowed = true;
  /// Kept and copied for applications; the runtime does not read it.
  std::int32_t bind_tries = 5;
  std::uint32_t send_timeout = 0;
  std::uint32_t receive_timeout = 0;
  /// Bounds connecting to the object's process and following its forwards.
  std::uint32_t connection_timeout = 0;
};
