// Prints each figure beside its baseline and its goal. The status is 1 when a goal is missed.
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "bench/figures.h"
#include "tests/support/isolation.h"

namespace bench {
namespace {

// One row of the table: what to run, how to label its two times, and the limits it must keep.
struct Benchmark {
  const char* name;
  const char* subject;
  const char* baseline;
  /// Empty for a figure that only puts another in perspective.
  std::optional<double> largest_ratio;
  Figure (*measure)();
  /// For a figure whose instructions are counted too, on each side.
  std::optional<double> most_instructions{};
  /// What else than the code measured decides whether the ratio meets its goal.
  const char* ratio_depends_on = nullptr;
};

// An empty {} in fourth place means no ratio goal, and trailing members left out keep their
// defaults. So only the first row holds its instructions to a limit, 2500 on either side.
constexpr Benchmark kBenchmarks[] = {
    {"call", "an empty remote call", "a bare blocking TCP echo", 1.25, empty_call, 2500,
     "how long a select and the instructions below take beside this machine's loopback"},
    {"session",
     "the same with an agent session",
     "a bare blocking TCP echo",
     {},
     empty_call_beside_agent},
    {"octets", "1 MiB of octets echoed", "a bare echo of the same bytes", 2, octet_echo},
#ifdef BENCH_ONC_RPC
    {"onc", "the same by ONC RPC", "a bare echo of the same bytes", {}, onc_echo},
#endif
    {"longs", "1 MiB of longs written and read", "memcpy there and back", 1.5, array_of_longs},
    {"growth", "domscan's CPU for 10,000 objects", "for 1,000 objects", 12, growth_of_report},
    {"start", "domscan -a -d", "a program that prints a line", 3, start_of_tool},
    {"dead",
     "domscan -d, one of four agents dead",
     "the three live agents alone",
     {},
     listing_beside_dead_agent},
    {"collide", "reading 20,000 names of one hash", "20,000 names of distinct hashes", 3,
     reading_colliding_names},
    {"types", "writing 2 MB of look-alike types", "reading it", 3, writing_look_alike_types},
};

constexpr double kMostMiB = 100;
constexpr int kCannotMeasure = 2;

/// Children inherit this, so the two ends of a call never run side by side.
void keep_to_one_processor() {
  cpu_set_t one{};
  CPU_SET(::sched_getcpu(), &one);
  if (::sched_setaffinity(0, sizeof one, &one) != 0) {
    throw std::system_error(errno, std::generic_category(), "sched_setaffinity");
  }
}

void print_time(const char* label, double seconds) {
  // Below a millisecond the unit is microseconds: 0.00025 s prints as 250.00 us, 0.0125 s as 12.50
  // ms.
  const bool brief = seconds < 1e-3;
  std::printf("  %-34s %7.2f %s\n", label, seconds * (brief ? 1e6 : 1e3), brief ? "us" : "ms");
}

bool print_verdict(bool met) {
  std::puts(met ? "met" : "MISSED");
  return met;
}

bool meets_goal(const Benchmark& benchmark) {
  // Everything is measured before the first line is printed, so a measurement that throws leaves
  // no half-written entry.
  const auto [times, memory, instructions] = benchmark.measure();
  std::printf("%s\n", benchmark.name);
  print_time(benchmark.subject, times.measured);
  print_time(benchmark.baseline, times.baseline);
  std::printf("  ratio %.2f", times.ratio);
  bool met = true;
  if (const auto goal = benchmark.largest_ratio) {
    std::printf(", goal at most %g: ", *goal);
    met = print_verdict(times.ratio <= *goal);
    if (benchmark.ratio_depends_on) {
      std::printf("  the ratio depends on %s\n", benchmark.ratio_depends_on);
    }
  } else {
    std::puts(", for comparison");
  }
  if (memory) {
    std::printf("  memory %.1f MiB, goal under %g: ", *memory, kMostMiB);
    // Memory must stay below its limit, while a ratio equal to its goal still passes. A goal
    // missed earlier is not made good by one that is met here.
    met &= print_verdict(*memory < kMostMiB);
  }
  if (const auto most = benchmark.most_instructions) {
    if (instructions) {
      std::printf(
          "  instructions a call, by callgrind: client %.0f, server %.0f, goal at most %g: ",
          instructions->client, instructions->server, *most);
      // The costlier side decides: client 2400 and server 2600 miss a goal of 2500.
      met &= print_verdict(std::max(instructions->client, instructions->server) <= *most);
    } else {
      // The verdict stays as it was: instructions that could not be counted miss no goal.
      std::puts("  instructions not counted: valgrind is not installed");
    }
  }
  // The child leaves by _Exit, which need not flush, so the output could be lost without this.
  std::fflush(stdout);
  return met;
}

/// Measures in a process of its own, so that no figure depends on the heap that another left.
bool meets_goal_alone(const Benchmark& benchmark) {
  // Text still in the buffer would be copied into the child and printed by both processes.
  std::fflush(stdout);
  const pid_t child = ::fork();
  if (child < 0) throw std::system_error(errno, std::generic_category(), "fork");
  if (child == 0) {
    try {
      std::_Exit(meets_goal(benchmark) ? EXIT_SUCCESS : EXIT_FAILURE);
    } catch (const std::exception& failure) {
      std::fprintf(stderr, "%s\n", failure.what());
      std::fflush(nullptr);
      // A status of its own tells the parent a failed measurement from a missed goal.
      std::_Exit(kCannotMeasure);
    }
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child) {
    throw std::system_error(errno, std::generic_category(), "waitpid");
  }
  // A child ended by a signal has no exit status, and counts as not measured too.
  if (!WIFEXITED(status) || WEXITSTATUS(status) == kCannotMeasure) {
    throw std::runtime_error(std::string("could not measure ") + benchmark.name);
  }
  return WEXITSTATUS(status) == EXIT_SUCCESS;
}

std::vector<Benchmark> chosen(const std::vector<std::string_view>& names) {
  // No names select the whole table, in its order; otherwise the order is that of the arguments,
  // and a name given twice is measured twice.
  if (names.empty()) return {std::begin(kBenchmarks), std::end(kBenchmarks)};
  std::vector<Benchmark> benchmarks;
  for (const std::string_view name : names) {
    const auto* found = std::find_if(std::begin(kBenchmarks), std::end(kBenchmarks),
                                     [name](const Benchmark& known) { return known.name == name; });
    if (found == std::end(kBenchmarks)) {
      throw std::invalid_argument(
          "usage: bench [call|session|octets|onc|longs|growth|start|dead|collide|types]...");
    }
    benchmarks.push_back(*found);
  }
  return benchmarks;
}

}  // namespace
}  // namespace bench

// The handler covers the whole body: a measurement that could not be made ends the run with status
// 2, and the benchmarks after it are not started.
int main(int argc, char** argv) try {
  const test::Isolation isolation;
  bench::keep_to_one_processor();
  bool all_met = true;
  for (const auto& benchmark : bench::chosen({argv + 1, argv + argc})) {
    // The call stands on the right of &=, so a missed goal does not keep the later benchmarks from
    // running.
    all_met &= bench::meets_goal_alone(benchmark);
  }
  return all_met ? EXIT_SUCCESS : EXIT_FAILURE;
} catch (const std::exception& failure) {
  std::fprintf(stderr, "%s\n", failure.what());
  return bench::kCannotMeasure;
}
