#pragma once

#include <functional>
#include <utility>

#include "orblib/dispatch/src/dispatcher.h"

namespace test {

/// Runs an action in the next cycle of the process dispatcher, unless it goes first.
class Soon : dpIOHandler {
 public:
  explicit Soon(std::function<void()> action) : _action(std::move(action)) {
    dpDispatcher::instance()->startTimer(0, 0, this);
  }
  ~Soon() override { dpDispatcher::instance()->stopTimer(this); }
  Soon(const Soon&) = delete;
  Soon& operator=(const Soon&) = delete;

 private:
  void timerExpired(long, long) override { _action(); }
  std::function<void()> _action;
};

}  // namespace test
