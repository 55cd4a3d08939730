// Arithmetic on `timeval`. Sums and differences carry one second at most.
#pragma once

#include <sys/time.h>

namespace base {

inline constexpr long kMicrosecondsPerSecond = 1'000'000;

}  // namespace base

inline timeval operator+(timeval a, timeval b) {
  const timeval sum{a.tv_sec + b.tv_sec, a.tv_usec + b.tv_usec};
  if (sum.tv_usec >= base::kMicrosecondsPerSecond) {
    return {sum.tv_sec + 1, sum.tv_usec - base::kMicrosecondsPerSecond};
  }
  if (sum.tv_sec >= 1 && sum.tv_usec < 0) {
    return {sum.tv_sec - 1, sum.tv_usec + base::kMicrosecondsPerSecond};
  }
  return sum;
}

inline timeval operator-(timeval a, timeval b) {
  const timeval rest{a.tv_sec - b.tv_sec, a.tv_usec - b.tv_usec};
  if (rest.tv_usec < 0) return {rest.tv_sec - 1, rest.tv_usec + base::kMicrosecondsPerSecond};
  if (rest.tv_usec >= base::kMicrosecondsPerSecond) {
    return {rest.tv_sec + 1, rest.tv_usec - base::kMicrosecondsPerSecond};
  }
  return rest;
}

inline bool operator<(timeval a, timeval b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_usec < b.tv_usec);
}

inline bool operator>(timeval a, timeval b) { return b < a; }
