#pragma once

#include <utility>

namespace idl {

/// How often a call, a bind or a walk along forwards is tried before its CORBA_TRANSIENT reaches
/// the caller.
inline constexpr int kMaxAttempts = 8;

/// Counts the attempts of one call. The first `Attempts` to be made opens the budget, and every one
/// made while it lives joins it, so that loops nested inside a call, however deep, share its
/// attempts instead of multiplying them. A failure that has used up the budget is final: every
/// loop passes it on. Only ever a local variable.
class Attempts {
 public:
  /// Joins the budget of the call under way, or opens one. A loop that joins may leave the call's
  /// last `kept` attempts to the loops around it, so that they can still try something else.
  explicit Attempts(int kept = 0) : _budget(_open ? *_open : _own), _kept(_open ? kept : 0) {
    if (!_open) _open = &_own;
  }
  ~Attempts() {
    if (_open == &_own) _open = nullptr;
  }
  Attempts(const Attempts&) = delete;
  Attempts& operator=(const Attempts&) = delete;

  /// Books a failed attempt, and tells whether another may follow.
  bool may_retry() { return _budget > 0 && --_budget > _kept; }

  /// Whether the call has an attempt left, without booking one.
  bool any_left() const { return _budget > 0; }

  /// Allows no further attempt in this call.
  void give_up() { _budget = 0; }

  /// While it lives, calls open budgets of their own: a request that a wait serves meanwhile is
  /// another caller's call, and spends nothing of the one that waits. Only ever a local variable.
  class Apart {
   public:
    Apart() : _waiting(std::exchange(_open, nullptr)) {}
    ~Apart() { _open = _waiting; }
    Apart(const Apart&) = delete;
    Apart& operator=(const Apart&) = delete;

   private:
    int* _waiting;
  };

 private:
  int _own = kMaxAttempts;
  int& _budget;
  int _kept;
  /// The budget of the call under way.
  static inline int* _open = nullptr;
};

}  // namespace idl
