#pragma once

/// A client of the dispatcher. When it is destroyed it leaves every dispatcher that still has one
/// of its descriptors or timers, so that no dispatcher calls it afterwards; its owner need not.
///
/// The result of a descriptor callback says what comes next: below 0, detach the descriptor with
/// all its handlers; above 0, serve it again in the next cycle without waiting; 0, nothing.
/// A callback may throw, run further cycles, or unlink and delete its own handler.
class dpIOHandler {
 public:
  dpIOHandler() = default;
  /// A copy is on no dispatcher, whatever the original is on.
  dpIOHandler(const dpIOHandler& /*other*/) noexcept {}
  dpIOHandler& operator=(const dpIOHandler& /*other*/) noexcept { return *this; }
  virtual ~dpIOHandler();

  virtual int inputReady(int /*fd*/) { return -1; }
  virtual int outputReady(int /*fd*/) { return -1; }
  virtual int exceptionRaised(int /*fd*/) { return -1; }

  /// Receives the time at which the cycle began to fire timers.
  virtual void timerExpired(long /*sec*/, long /*usec*/) {}

 private:
  friend class dpDispatcher;

  /// Set once a dispatcher has been handed the handler: only then has its end anything to undo.
  bool _on_a_dispatcher = false;
};
