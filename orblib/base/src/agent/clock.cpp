#include "orblib/base/src/agent/clock.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "orblib/dispatch/src/dispatcher.h"

namespace base {
namespace {

constexpr long kThousand = 1000;

constinit long milliseconds_per_second = kThousand;

long now_in_milliseconds() {
  const timeval now = dpTimerQueue::currentTime();
  return now.tv_sec * kThousand + now.tv_usec / kThousand;
}

}  // namespace

long agent_clock() { return now_in_milliseconds() / milliseconds_per_second; }

void start_agent_timer(dpDispatcher& dispatcher, long seconds, dpIOHandler* handler) {
  const long milliseconds = std::min<long>(seconds, INT_MAX) * milliseconds_per_second;
  dispatcher.startTimer(milliseconds / kThousand, milliseconds % kThousand * kThousand, handler);
}

InputWait::InputWait(int fd, long seconds)
    : _fd(fd),
      _span(std::min<long>(seconds, INT_MAX / milliseconds_per_second) * milliseconds_per_second),
      _deadline(now_in_milliseconds() + _span) {}

int InputWait::operator()() const {
  for (;;) {
    // The bound keeps a clock set back from stretching the wait.
    const long left = std::clamp(_deadline - now_in_milliseconds(), 0L, _span);
    pollfd input{_fd, POLLIN, 0};
    const int ready = ::poll(&input, 1, static_cast<int>(left));
    if (ready >= 0 || errno != EINTR) return ready;
  }
}

void set_agent_second(long milliseconds) { milliseconds_per_second = milliseconds; }

}  // namespace base
