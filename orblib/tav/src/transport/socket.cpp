#include "orblib/tav/src/transport/socket.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>

#include "orblib/CORBA/src/exceptions/system_exceptions.h"

namespace tav {

int wait_for_event(int fd, short event, std::optional<unsigned long> seconds) {
  using Clock = std::chrono::steady_clock;
  if (fd < 0) {
    errno = EBADF;
    return -1;
  }
  const auto deadline =
      Clock::now() + std::chrono::seconds(std::min<unsigned long>(seconds.value_or(0), INT_MAX));
  for (;;) {
    const long left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    const int slice = seconds ? static_cast<int>(std::clamp<long>(left, 0, INT_MAX)) : -1;
    pollfd watched{fd, event, 0};
    const int result = ::poll(&watched, 1, slice);
    const bool again = result < 0 ? errno == EINTR : result == 0 && slice < left;
    if (!again) return result;
  }
}

base::Descriptor open_tcp_socket() {
  base::Descriptor socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!socket) raise_no_descriptor("socket: ");
  return socket;
}

void set_socket_option(int fd, int level, int option, int value) {
  ::setsockopt(fd, level, option, &value, sizeof value);
}

void raise_no_descriptor(const char* label) {
  const int error = errno;
  if (error == ENOMEM || error == EMFILE) throw CORBA_NO_RESOURCES(error, CORBA::COMPLETED_NO);
  std::perror(label);
  throw CORBA_COMM_FAILURE(error, CORBA::COMPLETED_NO);
}

}  // namespace tav
