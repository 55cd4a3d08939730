#pragma once

namespace idl {

/// How often a call, a bind or a walk along forwards is tried before its CORBA_TRANSIENT reaches
/// the caller.
inline constexpr int kMaxAttempts = 8;

/// Counts the attempts of one loop, or of nested loops that share it. A failure that has used up
/// the attempts of an inner loop is final: outer loops pass it on.
class Attempts {
 public:
  /// Books a failed attempt, and tells whether another may follow.
  bool may_retry() { return _left > 0 && --_left > 0; }

  /// Allows no further attempt.
  void give_up() { _left = 0; }

 private:
  int _left = kMaxAttempts;
};

}  // namespace idl
