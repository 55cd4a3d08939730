#pragma once

#include <sys/types.h>

#include <csignal>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "orblib/base/src/process/descriptor.h"
#include "tests/support/waiting.h"

namespace test {

/// A program's path and arguments.
using Command = std::vector<std::string>;

/// Changes to the environment that a child inherits: "NAME=value" sets, a bare "NAME" removes.
using Environment = std::vector<std::string>;

struct Outcome {
  /// The exit status, or 128 plus the signal that ended the process.
  int status;
  /// Standard output, without what `read_line` took and without the host notice.
  std::string out;
  std::string err;
};

/// A child process with its three standard streams. It is killed with the object, or with the
/// parent. A wait that outlasts its limit throws, and so does a sanitizer's report met by `wait`.
class Process {
 public:
  explicit Process(const Command& command, const Environment& environment = {});
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  ~Process();

  pid_t pid() const { return _pid; }
  bool running();

  void write(std::string_view input);
  void close_input() { _input.reset(); }

  /// The next line of standard output, without its line end, passing over the host notice.
  /// Throws when the output ends first.
  std::string read_line(Duration limit = kPatience);
  /// Skips to the next line that contains `text`, and gives that line.
  std::string read_until(std::string_view text);
  /// All that the process has written to standard error so far.
  std::string errors() const;

  void signal(int number);
  /// Closes standard input and waits for the process to end.
  Outcome wait(Duration limit = kPatience);
  /// Sends a signal and waits for the process to end.
  Outcome stop(int number = SIGTERM);

 private:
  bool read_more(Clock::time_point deadline);
  [[noreturn]] void fail(const std::string& what) const;

  std::string _program;
  base::Descriptor _input;
  base::Descriptor _output;
  base::Descriptor _errors;
  std::string _unread;
  pid_t _pid = -1;
  std::optional<int> _status;
};

/// Runs a program to its end.
Outcome run(const Command& command, const Environment& environment = {},
            std::string_view input = {});

}  // namespace test
