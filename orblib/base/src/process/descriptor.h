#pragma once

#include <unistd.h>

#include <utility>

namespace base {

/// The one owner of a file descriptor.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : _fd(fd) {}
  Descriptor(Descriptor&& other) noexcept : _fd(other.release()) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    reset(other.release());
    return *this;
  }
  ~Descriptor() { reset(); }

  /// The descriptor's number; negative when there is none.
  int get() const { return _fd; }
  explicit operator bool() const { return _fd >= 0; }

  /// Hands the descriptor to the caller, still open.
  int release() { return std::exchange(_fd, -1); }

  /// Closes the descriptor held and takes `fd` in its place.
  void reset(int fd = -1) {
    if (const int old = std::exchange(_fd, fd); old >= 0) ::close(old);
  }

 private:
  int _fd = -1;
};

}  // namespace base
