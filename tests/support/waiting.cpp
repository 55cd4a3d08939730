#include "tests/support/waiting.h"

#include <poll.h>

#include <cerrno>

namespace test {

bool readable(int fd, Duration limit) {
  pollfd watched{fd, POLLIN, 0};
  int ready = 0;
  do {
    ready = ::poll(&watched, 1, static_cast<int>(limit.count()));
  } while (ready < 0 && errno == EINTR);
  return ready > 0;
}

}  // namespace test
