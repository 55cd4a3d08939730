#pragma once

#include <forward_list>

#include "orblib/dispatch/src/io_handler.h"
#include "orblib/dispatch/src/time_value.h"

/// One-shot timers in the order in which they fall due. It never owns a handler, and drops
/// pending timers silently when it is destroyed.
class dpTimerQueue {
 public:
  static constexpr timeval _zeroTime{0, 0};

  virtual ~dpTimerQueue() = default;

  static timeval currentTime();

  bool isEmpty() const { return _timers.empty(); }

  /// When the first timer falls due. The queue must not be empty.
  timeval earliestTime() const { return _timers.front().due; }

  /// Among timers due at the same time the new one goes first, but it never displaces the head.
  void insert(timeval due, dpIOHandler* handler);

  /// Removes the handler's first timer only.
  void remove(dpIOHandler* handler);

  /// Removes every timer of the handler.
  void remove_all(const dpIOHandler* handler);

  /// Fires every timer that is due strictly before `now`.
  void expire(timeval now);

 private:
  struct Timer {
    timeval due;
    dpIOHandler* handler;
  };

  std::forward_list<Timer> _timers;
};
