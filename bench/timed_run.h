#pragma once

#include <string>

#include "tests/support/process.h"

namespace bench {

struct Run {
  double seconds;
  /// The process's own time, in its code and in the system's.
  double cpu_seconds;
  double resident_mib;
  std::string out;
  /// What it wrote on standard error, such as the agents that it could not hear.
  std::string err;
};

/// Runs a program to its end, adding as little as can be to its time. Throws unless it succeeds.
Run timed_run(test::Command command);

}  // namespace bench
