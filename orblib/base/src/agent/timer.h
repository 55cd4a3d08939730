#pragma once

#include "orblib/base/src/agent/clock.h"
#include "orblib/dispatch/src/dispatcher.h"

/// A timer that only remembers having fired. The dispatcher must outlive it.
class DSTimer : public dpIOHandler {
 public:
  explicit DSTimer(dpDispatcher& dispatcher) : _dispatcher(dispatcher) {}
  DSTimer(const DSTimer&) = delete;
  DSTimer& operator=(const DSTimer&) = delete;
  ~DSTimer() override { _dispatcher.stopTimer(this); }

  /// Starts afresh, whether it was running or has fired.
  void start(long seconds) {
    _dispatcher.stopTimer(this);
    _fired = false;
    base::start_agent_timer(_dispatcher, seconds, this);
  }

  bool fired() const { return _fired; }

  void timerExpired(long /*sec*/, long /*usec*/) override { _fired = true; }

 private:
  dpDispatcher& _dispatcher;
  bool _fired = false;
};
