// A process dispatcher whose timers fail on demand, for the paths that must survive a want of
// memory when they start one.
#pragma once

#include <new>

#include "orblib/dispatch/src/dispatcher.h"

namespace test {

/// While one lives it is the process dispatcher. Of the timers started on it, the one numbered
/// `failing` (from 0) raises std::bad_alloc, as when the memory for it runs out.
class FailingTimer : public dpDispatcher {
 public:
  explicit FailingTimer(int failing) : _failing(failing), _before(dpDispatcher::instance()) {
    dpDispatcher::instance(this);
  }
  ~FailingTimer() override { dpDispatcher::instance(_before); }
  FailingTimer(const FailingTimer&) = delete;
  FailingTimer& operator=(const FailingTimer&) = delete;

  void startTimer(long sec, long usec, dpIOHandler* handler) override {
    if (_started++ == _failing) throw std::bad_alloc();
    dpDispatcher::startTimer(sec, usec, handler);
  }

  /// Whether the timer that was to fail has been asked for.
  bool failed() const { return _started > _failing; }

 private:
  int _failing;
  int _started = 0;
  dpDispatcher* _before;
};

}  // namespace test
