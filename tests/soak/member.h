// What the soak's clients and servers have in common.
#pragma once

#include <malloc.h>

#include <iostream>

#include "orblib/base/src/agent/clock.h"
#include "orblib/base/src/agent/user.h"

/// Null unless a sanitizer has replaced the allocator.
extern "C" [[gnu::weak]] std::size_t __sanitizer_get_current_allocated_bytes();  // NOLINT

namespace soak {

/// Standard output. What the runtime prints about lost agents goes to standard error instead, where
/// it cannot fill a channel that nobody is reading and so block the process.
inline std::ostream answers(std::cout.rdbuf(std::cerr.rdbuf()));

/// Has the agent client notice a lost agent in moments, not minutes.
inline void hurry() {
  base::set_agent_second(20);
  DSUser::_keep_alive_timer = 10;
}

/// Answers the command "heap" with the bytes in use.
inline void print_heap() {
  const auto sanitized = __sanitizer_get_current_allocated_bytes;
  const struct mallinfo2 heap = ::mallinfo2();
  answers << "heap " << (sanitized ? sanitized() : heap.uordblks + heap.hblkhd) << std::endl;
}

}  // namespace soak
