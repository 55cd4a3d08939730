#include "tests/support/process.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <system_error>

#include "tests/support/files.h"
#include "tests/support/isolation.h"

namespace test {
namespace {

constexpr int kCannotExecute = 127;
constexpr int kSignalled = 128;

std::vector<std::string> environment_with(const Environment& changes) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry; ++entry) entries.emplace_back(*entry);
  for (const std::string& change : changes) {
    const std::string name = change.substr(0, change.find('='));
    std::erase_if(entries, [&](const std::string& entry) { return entry.starts_with(name + '='); });
    if (change != name) entries.push_back(change);
  }
  return entries;
}

std::vector<char*> pointers_to(std::vector<std::string>& words) {
  std::vector<char*> pointers;
  pointers.reserve(words.size() + 1);
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Sockets in place of pipes, so that writing to a child that has gone raises no signal.
std::array<base::Descriptor, 2> channel() {
  std::array<int, 2> ends{};
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends.data()) != 0) {
    throw std::system_error(errno, std::generic_category(), "socketpair");
  }
  return {base::Descriptor(ends[0]), base::Descriptor(ends[1])};
}

bool has_sanitizer_report(const std::string& errors) {
  return errors.find("Sanitizer:") != std::string::npos ||
         errors.find(": runtime error: ") != std::string::npos;
}

}  // namespace

Process::Process(const Command& command, const Environment& environment)
    : _program(command.at(0)), _errors(::memfd_create("stderr", MFD_CLOEXEC)) {
  Command words = command;
  std::vector<std::string> variables = environment_with(environment);
  const std::vector<char*> argv = pointers_to(words);
  const std::vector<char*> envp = pointers_to(variables);
  auto [input, child_input] = channel();
  auto [output, child_output] = channel();

  _pid = ::fork();
  if (_pid < 0) throw std::system_error(errno, std::generic_category(), "fork");
  if (_pid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    for (const int number : {SIGINT, SIGTERM, SIGPIPE}) std::signal(number, SIG_DFL);
    ::dup2(child_input.get(), STDIN_FILENO);
    ::dup2(child_output.get(), STDOUT_FILENO);
    ::dup2(_errors.get(), STDERR_FILENO);
    ::close_range(STDERR_FILENO + 1, ~0U, 0);
    ::execvpe(argv[0], argv.data(), envp.data());
    std::perror(argv[0]);
    ::_exit(kCannotExecute);
  }
  _input = std::move(input);
  _output = std::move(output);
}

Process::~Process() {
  if (_status) return;
  ::kill(_pid, SIGKILL);
  ::waitpid(_pid, nullptr, 0);
  if (const std::string text = errors(); has_sanitizer_report(text)) {
    std::cerr << _program << ":\n" << text;
    std::abort();
  }
}

bool Process::running() {
  int status = 0;
  if (!_status && ::waitpid(_pid, &status, WNOHANG) == _pid) {
    _status = WIFEXITED(status) ? WEXITSTATUS(status) : kSignalled + WTERMSIG(status);
  }
  return !_status;
}

void Process::write(std::string_view input) {
  while (!input.empty()) {
    const ssize_t n = ::send(_input.get(), input.data(), input.size(), MSG_NOSIGNAL);
    if (n < 0) return;
    input.remove_prefix(n);
  }
}

std::string Process::read_line(Duration limit) {
  const auto deadline = Clock::now() + limit;
  for (;;) {
    std::size_t end = 0;
    while ((end = _unread.find('\n')) == std::string::npos) {
      if (!read_more(deadline)) fail("ended its output");
    }
    std::string line = _unread.substr(0, end + 1);
    _unread.erase(0, end + 1);
    if (line == host_notice()) continue;
    line.pop_back();
    return line;
  }
}

std::string Process::read_until(std::string_view text) {
  std::string line = read_line();
  while (line.find(text) == std::string::npos) line = read_line();
  return line;
}

std::string Process::errors() const {
  return read_file("/proc/self/fd/" + std::to_string(_errors.get()));
}

void Process::signal(int number) {
  if (running()) ::kill(_pid, number);
}

Outcome Process::wait(Duration limit) {
  close_input();
  const auto deadline = Clock::now() + limit;
  while (read_more(deadline)) continue;
  if (!eventually([this] { return !running(); }, limit)) fail("did not end");
  Outcome outcome{_status.value_or(-1), _unread, errors()};
  drop_host_notice(outcome.out);
  if (has_sanitizer_report(outcome.err)) fail("drew a sanitizer's report");
  _unread.clear();
  return outcome;
}

Outcome Process::stop(int number) {
  signal(number);
  return wait();
}

bool Process::read_more(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<Duration>(deadline - Clock::now());
  if (!readable(_output.get(), std::max(left, Duration(0)))) fail("kept us waiting");
  std::array<char, 4096> piece{};
  const ssize_t n = ::read(_output.get(), piece.data(), piece.size());
  if (n > 0) _unread.append(piece.data(), n);
  return n > 0;
}

void Process::fail(const std::string& what) const {
  throw std::runtime_error(_program + ' ' + what + "\nunread output:\n" + _unread +
                           "\nstandard error:\n" + errors());
}

Outcome run(const Command& command, const Environment& environment, std::string_view input) {
  Process process(command, environment);
  process.write(input);
  return process.wait();
}

}  // namespace test
