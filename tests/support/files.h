#pragma once

#include <sys/types.h>

#include <fstream>
#include <string>
#include <string_view>

namespace test {

/// A new folder that goes, with all that is in it, when the object does.
class TempDir {
 public:
  TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();

  const std::string& path() const { return _path; }

  /// Writes a file in the folder and gives its path.
  std::string write(const std::string& name, std::string_view content) const;

 private:
  std::string _path;
  pid_t _owner;
};

/// Text read through a pipe, which cannot seek: `content`, which fits in the pipe, then its end.
class Pipe {
 public:
  explicit Pipe(std::string_view content);

  std::istream& stream() { return _stream; }

 private:
  std::ifstream _stream;
};

/// The whole content of a file; empty when it cannot be read.
std::string read_file(const std::string& path);

/// The path of a file of this build, such as "bin/domscan" or "tests/bin/test_agent".
std::string built(const std::string& relative_path);

/// How many descriptors a process has open.
int open_descriptors(pid_t process);

}  // namespace test
