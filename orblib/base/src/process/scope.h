#pragma once

#include <type_traits>
#include <utility>

namespace base {

/// Runs an action on every way out of a scope. The action must not throw.
template <class Action>
class [[nodiscard]] ScopeExit {
 public:
  explicit ScopeExit(Action action) : _action(std::move(action)) {}
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;
  ~ScopeExit() {
    if (_armed) _action();
  }

  /// Leaves the action undone.
  void dismiss() { _armed = false; }

 private:
  Action _action;
  bool _armed = true;
};

/// Gives a variable another value until the end of the scope.
template <class T>
class [[nodiscard]] ScopedValue {
 public:
  ScopedValue(T& variable, std::type_identity_t<T> value)
      : _variable(variable), _saved(std::exchange(variable, std::move(value))) {}
  ScopedValue(const ScopedValue&) = delete;
  ScopedValue& operator=(const ScopedValue&) = delete;
  ~ScopedValue() { _variable = std::move(_saved); }

 private:
  T& _variable;
  T _saved;
};

}  // namespace base
