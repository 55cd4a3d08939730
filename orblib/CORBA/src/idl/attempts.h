#pragma once

#include <utility>

#include "orblib/dispatch/src/dispatcher.h"

namespace idl {

/// How often a call, a bind or a walk along forwards is tried before its CORBA_TRANSIENT reaches
/// the caller.
inline constexpr int kMaxAttempts = 8;

/// Counts the attempts of one call. The first `Attempts` to be made opens the budget, and every one
/// made while it lives joins it, so that loops nested inside a call, however deep, share its
/// attempts instead of multiplying them. A failure that has used up the budget is final: every
/// loop passes it on. Only ever a local variable.
///
/// The budget is the dispatcher's call under way, which every cycle hides from the handlers that
/// it runs: whatever a handler calls while the call waits opens a budget of its own.
class Attempts {
 public:
  /// Joins the budget of the call under way, or opens one. A loop that joins may leave the call's
  /// last `kept` attempts to the loops around it, so that they can still try something else.
  explicit Attempts(int kept = 0) : _budget(open() ? *open() : _own), _kept(open() ? kept : 0) {
    if (!open()) dpDispatcher::call_under_way = &_own;
  }
  ~Attempts() {
    if (open() == &_own) dpDispatcher::call_under_way = nullptr;
  }
  Attempts(const Attempts&) = delete;
  Attempts& operator=(const Attempts&) = delete;

  /// Books a failed attempt, and tells whether another may follow.
  bool may_retry() { return _budget > 0 && --_budget > _kept; }

  /// Whether the call has an attempt left, without booking one.
  bool any_left() const { return _budget > 0; }

  /// Allows no further attempt in this call.
  void give_up() { _budget = 0; }

  /// While it lives, calls open budgets of their own: a request that is served meanwhile is
  /// another caller's call, and spends nothing of the one under way. Only ever a local variable.
  class Apart {
   public:
    Apart() : _waiting(std::exchange(dpDispatcher::call_under_way, nullptr)) {}
    ~Apart() { dpDispatcher::call_under_way = _waiting; }
    Apart(const Apart&) = delete;
    Apart& operator=(const Apart&) = delete;

   private:
    void* _waiting;
  };

 private:
  /// The budget of the call under way.
  static int* open() { return static_cast<int*>(dpDispatcher::call_under_way); }

  int _own = kMaxAttempts;
  int& _budget;
  int _kept;
};

}  // namespace idl
