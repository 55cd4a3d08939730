#include "tools/domscan/output.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <streambuf>
#include <vector>

#include "orblib/base/src/process/immortal.h"

namespace domscan {
namespace {

constexpr std::size_t kBufferSize = 8192;

class ReportBuffer : public std::streambuf {
 public:
  ReportBuffer() : _bytes(kBufferSize) { setp(_bytes.data(), _bytes.data() + _bytes.size()); }

  int failure() const { return _failure; }

 protected:
  int_type overflow(int_type byte) override {
    if (!drain()) return traits_type::eof();
    if (traits_type::eq_int_type(byte, traits_type::eof())) return traits_type::not_eof(byte);
    *pptr() = traits_type::to_char_type(byte);
    pbump(1);
    return byte;
  }

  int sync() override { return drain() ? 0 : -1; }

 private:
  /// Writes what waits. After a failure, drops it.
  bool drain() {
    const char* next = pbase();
    while (_failure == 0 && next < pptr()) {
      const ssize_t written = ::write(STDOUT_FILENO, next, pptr() - next);
      if (written >= 0) {
        next += written;
      } else if (errno == EAGAIN) {
        // A descriptor shared with a program that made it non-blocking.
        pollfd room{STDOUT_FILENO, POLLOUT, 0};
        ::poll(&room, 1, -1);
      } else if (errno != EINTR) {
        _failure = errno;
      }
    }
    setp(_bytes.data(), _bytes.data() + _bytes.size());
    return _failure == 0;
  }

  std::vector<char> _bytes;
  int _failure = 0;
};

ReportBuffer& report_buffer() {
  // It outlives the exit handlers, which may still write.
  static const base::Immortal<ReportBuffer> buffer;
  return *buffer;
}

}  // namespace

void hold_standard_descriptors() {
  for (const int standard : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(standard, F_GETFD) != -1 || errno != EBADF) continue;
    const int held = ::open("/dev/null", standard == STDIN_FILENO ? O_WRONLY : O_RDONLY);
    // Held for the life of the process, as the standard descriptors are.
    if (held >= 0 && held != standard) {
      ::dup2(held, standard);
      ::close(held);
    }
  }
}

void take_standard_output() {
  // What the start-up wrote through the C library comes first.
  std::fflush(stdout);
  std::cout.rdbuf(&report_buffer());
  if (::isatty(STDOUT_FILENO)) std::cout.setf(std::ios::unitbuf);
}

int output_failure() {
  std::cout.flush();
  return report_buffer().failure();
}

}  // namespace domscan
