#pragma once

#include <chrono>
#include <thread>

namespace test {

using Clock = std::chrono::steady_clock;
using Duration = std::chrono::milliseconds;

/// How long a test waits for something that must happen. Long, for the sake of loaded machines.
inline constexpr Duration kPatience = std::chrono::seconds(40);

/// Whether the descriptor has input, or its end, within `limit`.
bool readable(int fd, Duration limit = kPatience);

/// Asks again and again until the condition holds; false when `limit` runs out first.
template <class Condition>
bool eventually(Condition holds, Duration limit = kPatience) {
  const auto deadline = Clock::now() + limit;
  while (!holds()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(Duration(5));
  }
  return true;
}

}  // namespace test
