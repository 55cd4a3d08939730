#include "orblib/dispatch/src/timer_queue.h"

#include <iterator>

timeval dpTimerQueue::currentTime() {
  timeval now{};
  ::gettimeofday(&now, nullptr);
  return now;
}

void dpTimerQueue::insert(timeval due, dpIOHandler* handler) {
  if (isEmpty() || due < earliestTime()) {
    _timers.push_front({due, handler});
    return;
  }
  auto before = _timers.begin();
  while (std::next(before) != _timers.end() && std::next(before)->due < due) ++before;
  _timers.insert_after(before, {due, handler});
}

void dpTimerQueue::remove(dpIOHandler* handler) {
  for (auto before = _timers.before_begin(); std::next(before) != _timers.end(); ++before) {
    if (std::next(before)->handler == handler) {
      _timers.erase_after(before);
      return;
    }
  }
}

void dpTimerQueue::remove_all(const dpIOHandler* handler) {
  _timers.remove_if([handler](const Timer& timer) { return timer.handler == handler; });
}

void dpTimerQueue::expire(timeval now) {
  while (!isEmpty() && earliestTime() < now) {
    dpIOHandler* handler = _timers.front().handler;
    _timers.pop_front();
    handler->timerExpired(now.tv_sec, now.tv_usec);
  }
}
