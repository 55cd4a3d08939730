#pragma once

#include <chrono>
#include <functional>
#include <utility>

#include "orblib/dispatch/src/dispatcher.h"

namespace test {

/// Runs an action in the first cycle of the process dispatcher after `delay` (none: the next
/// cycle), unless it goes first.
class Soon : dpIOHandler {
 public:
  explicit Soon(std::function<void()> action,
                std::chrono::microseconds delay = std::chrono::microseconds::zero())
      : _action(std::move(action)) {
    const auto micro = delay.count();
    dpDispatcher::instance()->startTimer(micro / 1'000'000, micro % 1'000'000, this);
  }
  ~Soon() override { dpDispatcher::instance()->stopTimer(this); }
  Soon(const Soon&) = delete;
  Soon& operator=(const Soon&) = delete;

 private:
  void timerExpired(long, long) override { _action(); }
  std::function<void()> _action;
};

}  // namespace test
