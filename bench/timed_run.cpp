/*
 * Starts a program with its output going to files in memory, waits for it and returns its times,
 * peak memory and output. With no pipe to drain, the parent has nothing to do while the child
 * runs, and the clock stops before the output is read.
 */
#include "bench/timed_run.h"

#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "orblib/base/src/process/scope.h"
#include "tests/support/files.h"

namespace bench {
namespace {

constexpr double kKiBPerMiB = 1024;

double in_seconds(timeval time) {
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

}  // namespace

Run timed_run(test::Command command) {
  std::vector<char*> argv;
  for (std::string& word : command) argv.push_back(word.data());
  argv.push_back(nullptr);

  const base::Descriptor output(::memfd_create("stdout", MFD_CLOEXEC));
  const base::Descriptor errors(::memfd_create("stderr", MFD_CLOEXEC));
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  const base::ScopeExit destroy([&] { ::posix_spawn_file_actions_destroy(&actions); });
  ::posix_spawn_file_actions_adddup2(&actions, output.get(), STDOUT_FILENO);
  ::posix_spawn_file_actions_adddup2(&actions, errors.get(), STDERR_FILENO);

  pid_t child = 0;
  int status = 0;
  rusage usage{};
  const auto start = test::Clock::now();
  // A status of 0 means a normal exit with code 0, so an end by signal throws as well.
  if (::posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0 ||
      ::wait4(child, &status, 0, &usage) != child || status != 0) {
    throw std::runtime_error(command[0] + " failed");
  }
  const std::chrono::duration<double> spent = test::Clock::now() - start;
  const auto contents = [](const base::Descriptor& file) {
    // Opening by this path starts at offset 0, not where the child stopped writing.
    return test::read_file("/proc/self/fd/" + std::to_string(file.get()));
  };
  // Linux gives ru_maxrss in KiB.
  return {spent.count(), in_seconds(usage.ru_utime) + in_seconds(usage.ru_stime),
          static_cast<double>(usage.ru_maxrss) / kKiBPerMiB, contents(output), contents(errors)};
}

}  // namespace bench
