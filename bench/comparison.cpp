/*
 * Turns repeated samples into medians, so that a few disturbed rounds barely move the result.
 */
#include "bench/comparison.h"

#include <algorithm>
#include <vector>

namespace bench {
namespace {

double median(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  // With 5 samples this is the third smallest, with 4 the upper of the middle two; there must be
  // at least one.
  return samples[samples.size() / 2];
}

}  // namespace

Comparison compare(int rounds, const Sampler& measured, const Sampler& baseline) {
  measured();
  baseline();

  std::vector<double> ours;
  std::vector<double> theirs;
  std::vector<double> ratios;
  for (int round = 0; round < rounds; ++round) {
    if (round % 2 == 0) ours.push_back(measured());
    theirs.push_back(baseline());
    if (round % 2 != 0) ours.push_back(measured());
    // Paired within the round, so the median ratio need not equal the quotient of the two medians.
    ratios.push_back(ours.back() / theirs.back());
  }
  return {median(ours), median(theirs), median(ratios)};
}

Comparison median_run(int runs, const std::function<Comparison()>& comparison) {
  std::vector<Comparison> made;
  for (int run = 0; run < runs; ++run) made.push_back(comparison());
  const auto middle = made.begin() + runs / 2;
  std::nth_element(made.begin(), middle, made.end(),
                   [](const Comparison& a, const Comparison& b) { return a.ratio < b.ratio; });
  return *middle;
}

}  // namespace bench
