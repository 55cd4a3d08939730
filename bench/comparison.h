#pragma once

#include <chrono>
#include <functional>

namespace bench {

/// Takes one sample, in seconds.
using Sampler = std::function<double()>;

struct Comparison {
  /// The median samples.
  double measured;
  double baseline;
  /// The median of the rounds' ratios.
  double ratio;
};

/// Samples the two side by side in every round, taking turns to go first, so that whatever else
/// loads the machine slows both alike. One round before the others is not counted.
Comparison compare(int rounds, const Sampler& measured, const Sampler& baseline);

/// Makes `runs` comparisons, each with what `comparison` sets up afresh, and keeps the one whose
/// ratio is the median. What differs from one process to the next, such as where its memory lies,
/// is then evened out as well as what differs from one round to the next.
Comparison median_run(int runs, const std::function<Comparison()>& comparison);

/// A sampler of the time that `action` takes, averaged over a run of `repeats`.
template <class Action>
Sampler timing(int repeats, Action action) {
  return [=] {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < repeats; ++i) action();
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / repeats;
  };
}

}  // namespace bench
