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

long span_of(long seconds) {
  return std::min<long>(seconds, INT_MAX / milliseconds_per_second) * milliseconds_per_second;
}

int await_until(int fd, short events, long deadline, long span) {
  for (;;) {
    // The bound keeps a clock set back from stretching the wait.
    const long left = std::clamp(deadline - now_in_milliseconds(), 0L, span);
    pollfd ready{fd, events, 0};
    const int count = ::poll(&ready, 1, static_cast<int>(left));
    if (count >= 0 || errno != EINTR) return count;
  }
}

}  // namespace

long agent_clock() { return now_in_milliseconds() / milliseconds_per_second; }

void start_agent_timer(dpDispatcher& dispatcher, long seconds, dpIOHandler* handler) {
  const long milliseconds = std::min<long>(seconds, INT_MAX) * milliseconds_per_second;
  dispatcher.startTimer(milliseconds / kThousand, milliseconds % kThousand * kThousand, handler);
}

InputWait::InputWait(int fd, long seconds)
    : _fd(fd), _span(span_of(seconds)), _deadline(now_in_milliseconds() + _span) {}

int InputWait::operator()() const { return await_until(_fd, POLLIN, _deadline, _span); }

int await_connection(int fd, long seconds) {
  const long span = span_of(seconds);
  return await_until(fd, POLLOUT, now_in_milliseconds() + span, span);
}

void set_agent_second(long milliseconds) { milliseconds_per_second = milliseconds; }

}  // namespace base
