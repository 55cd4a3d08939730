#include "tests/support/files.h"

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace test {

namespace fs = std::filesystem;

TempDir::TempDir() : _path(fs::temp_directory_path() / "domscan-XXXXXX"), _owner(::getpid()) {
  if (!::mkdtemp(_path.data())) throw std::system_error(errno, std::generic_category(), _path);
}

TempDir::~TempDir() {
  std::error_code ignored;
  // A forked child that unwinds must not take the folder from its parent.
  if (::getpid() == _owner) fs::remove_all(_path, ignored);
}

std::string TempDir::write(const std::string& name, std::string_view content) const {
  const fs::path file = fs::path(_path) / name;
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << content;
  return file;
}

Pipe::Pipe(std::string_view content) {
  std::array<int, 2> ends{};
  if (::pipe(ends.data()) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
  const bool written =
      ::write(ends[1], content.data(), content.size()) == static_cast<ssize_t>(content.size());
  ::close(ends[1]);
  // The stream opens a descriptor of its own on the pipe.
  _stream.open("/proc/self/fd/" + std::to_string(ends[0]), std::ios::binary);
  ::close(ends[0]);
  if (!written || !_stream) throw std::system_error(EIO, std::generic_category(), "pipe");
}

std::string read_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

std::string built(const std::string& relative_path) {
  // Every program that calls this lies in tests/bin of the build.
  const fs::path folder = fs::read_symlink("/proc/self/exe").parent_path();
  return folder.parent_path().parent_path() / relative_path;
}

int open_descriptors(pid_t process) {
  const fs::directory_iterator entries("/proc/" + std::to_string(process) + "/fd");
  return static_cast<int>(std::distance(begin(entries), end(entries)));
}

}  // namespace test
