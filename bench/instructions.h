// Instructions counted by callgrind, which repeat from run to run where the clock does not.
#pragma once

#include <optional>

namespace bench {

/// The user-space instructions of one empty call, on each side.
struct Instructions {
  double client;
  double server;
};

/// Counts the instructions of an empty call of the plain client and of the probe server, each under
/// callgrind: runs of N and 2N calls, whose difference over N leaves out start-up and shut-down.
/// Empty when valgrind is not installed.
std::optional<Instructions> count_empty_calls();

}  // namespace bench
