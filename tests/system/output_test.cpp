// What the tool does when its report cannot be written, or is no longer read.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>

#include "tests/system/tool.h"

namespace test {
namespace {

constexpr int kSignalled = 128;

/// Runs the tool to its end with its standard output on `out`: its status, as `Outcome` gives it,
/// and what it wrote on standard error.
Outcome run_onto(const base::Descriptor& out, Command words, Environment environment = {}) {
  words.insert(words.begin(), built("bin/domscan"));
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const base::Descriptor errors(::memfd_create("stderr", MFD_CLOEXEC));

  const pid_t pid = ::fork();
  if (pid == 0) {
    std::signal(SIGPIPE, SIG_DFL);
    for (std::string& setting : environment) ::putenv(setting.data());
    ::dup2(out.get(), STDOUT_FILENO);
    ::dup2(errors.get(), STDERR_FILENO);
    ::close_range(STDERR_FILENO + 1, ~0U, 0);
    ::execv(argv[0], argv.data());
    ::_exit(kSignalled - 1);
  }
  int status = 0;
  const bool ended = eventually([&] { return ::waitpid(pid, &status, WNOHANG) == pid; });
  if (!ended) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    ADD_FAILURE() << "the tool did not end";
  }

  std::string written(::lseek(errors.get(), 0, SEEK_END), '\0');
  EXPECT_EQ(::pread(errors.get(), written.data(), written.size(), 0),
            static_cast<ssize_t>(written.size()));
  const int code = WIFSIGNALED(status) ? kSignalled + WTERMSIG(status) : WEXITSTATUS(status);
  return {code, "", written};
}

TEST(Output, ThatCannotBeWrittenEndsTheRunWithAFailureAndOneLine) {
  const base::Descriptor full(::open("/dev/full", O_WRONLY | O_CLOEXEC));
  ASSERT_TRUE(full);
  const std::string failure = "domscan: The report could not be written: No space left on device\n";
  const Outcome alone = run_onto(full, {"-a"}, hurried());
  EXPECT_EQ(alone.status, 1) << "a run that ends by itself for want of an agent";
  EXPECT_EQ(alone.err, failure);

  Agent agent;
  agent.add("127.0.0.5_IDL:Nameless:1.0");
  for (const Command& words : {Command{"-d"}, {"-h"}, {"-dbr", "Nameless"}}) {
    const Outcome outcome = run_onto(full, words);
    EXPECT_EQ(outcome.status, 1) << words[0];
    EXPECT_EQ(outcome.err, failure) << words[0];
  }
}

TEST(Output, WhoseReaderHasGoneEndsTheRunQuietlyAsTheSignalDoes) {
  Agent agent;
  agent.add("127.0.0.5_IDL:Nameless:1.0");
  std::array<int, 2> ends{};
  ASSERT_EQ(::pipe2(ends.data(), O_CLOEXEC), 0);
  const base::Descriptor writer(ends[1]);
  ::close(ends[0]);
  // The first report is written before any connection, the others after.
  for (const Command& words : {Command{"-a"}, {"-o"}, {"-dbr", "Nameless"}}) {
    const Outcome outcome = run_onto(writer, words);
    EXPECT_EQ(outcome.status, kSignalled + SIGPIPE) << words[0];
    EXPECT_EQ(outcome.err, "") << words[0];
  }
}

TEST(Output, ToAClosedDescriptorFailsAsSuchAndNoSocketTakesItsPlace) {
  const std::string tool = built("bin/domscan");
  const auto closed = [&](const std::string& words, const Environment& environment) {
    return run({"/bin/sh", "-c", "exec \"$0\" " + words + " >&-", tool}, environment);
  };
  const std::string failure = "domscan: The report could not be written: Bad file descriptor\n";
  // Without an agent, the run ends after the sockets of its search; with one, after a listing.
  const Outcome alone = closed("-a", hurried());
  EXPECT_EQ(alone.err, failure);
  EXPECT_EQ(alone.status, 1);
  Agent agent;
  agent.add("127.0.0.5_IDL:Nameless:1.0");
  const Outcome listed = closed("-dbr Nameless", {});
  EXPECT_EQ(listed.err, failure);
  EXPECT_EQ(listed.status, 1);

  // Without standard input or standard error, the report is whole.
  const Outcome without = run({"/bin/sh", "-c", "exec \"$0\" -dbr Nameless <&- 2>&-", tool});
  EXPECT_EQ(without.out, kNoneActivable + kManual +
                             "\tHOST: 127.0.0.5\n\n\t\tREPOSITORY ID: IDL:Nameless:1.0\n");
  EXPECT_EQ(without.status, 0);
}

}  // namespace
}  // namespace test
