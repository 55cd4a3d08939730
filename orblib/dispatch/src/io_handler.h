#pragma once

/// A client of the dispatcher. Its owner unlinks it and stops its timers before destroying it.
///
/// The result of a descriptor callback says what comes next: below 0, detach the descriptor with
/// all its handlers; above 0, serve it again in the next cycle without waiting; 0, nothing.
/// A callback may throw, run further cycles, or unlink and delete its own handler.
class dpIOHandler {
 public:
  virtual ~dpIOHandler() = default;

  virtual int inputReady(int /*fd*/) { return -1; }
  virtual int outputReady(int /*fd*/) { return -1; }
  virtual int exceptionRaised(int /*fd*/) { return -1; }

  /// Receives the time at which the cycle began to fire timers.
  virtual void timerExpired(long /*sec*/, long /*usec*/) {}
};
