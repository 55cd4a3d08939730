#pragma once

#include <cstddef>

#include "orblib/base/src/process/descriptor.h"
#include "orblib/dispatch/src/io_handler.h"
#include "orblib/tav/src/giop/budget_order.h"

class dpDispatcher;

namespace tav {

/// One that reads a body which waits for the budget.
class BudgetWaiter {
 public:
  /// Called from the process dispatcher once the body may take more: reading may go on.
  virtual void budget_ready() = 0;

 protected:
  ~BudgetWaiter() = default;
};

/// What the whole process holds for the bodies of requests, in two budgets: small bodies and large
/// ones, so that large ones never keep a small one out. A body holds the bytes of it that have
/// arrived, and its whole size once whole, until its message lets go; BudgetOrder has the rule of
/// what each may take. The bodies of replies take nothing, since a call of this process waits for
/// them.
///
/// A body that may take nothing more waits: its reader reads nothing meanwhile, and is told once it
/// may. Giving back only counts, and marks the budget's own descriptor ready on the process
/// dispatcher while some body waits; the next cycle of that dispatcher wakes every waiting body
/// that may now take some. So no waiter stays asleep while it may take a byte, and nothing is set
/// aside for a waiter that then does not read.
class BodyBudget final : public dpIOHandler {
 public:
  /// What the large bodies of the whole process may hold together; no body may be larger.
  static constexpr std::size_t kLargeBudget = std::size_t{256} << 20;
  /// A body of this size or less counts against the budget of small bodies.
  static constexpr std::size_t kSmallBody = std::size_t{1} << 20;
  /// What the small bodies of the whole process may hold together.
  static constexpr std::size_t kSmallBudget = std::size_t{64} << 20;

  /// A body's part of its budget, held by its reader and then by its message. Empty, it holds
  /// nothing. Giving back is noexcept and runs nothing but the count.
  class Body {
   public:
    Body() = default;
    Body(Body&& other) noexcept { take_over(other); }
    Body& operator=(Body&& other) noexcept {
      if (this != &other) {
        give_back();
        take_over(other);
      }
      return *this;
    }
    ~Body() { give_back(); }

    /// Whether it is in a budget, whole or under way.
    bool is_begun() const { return _order != nullptr; }
    bool is_whole() const { return _whole; }
    /// The bytes that it holds.
    std::size_t held() const {
      if (!_order) return 0;
      return _whole ? _entry.size : _entry.arrived;
    }

    void give_back() noexcept {
      if (_order) give_back_held();
    }

   private:
    friend class BodyBudget;
    void give_back_held() noexcept;
    void take_over(Body& other) noexcept;

    BodyBudget* _budget = nullptr;
    BudgetOrder* _order = nullptr;
    BudgetOrder::Entry _entry;
    bool _whole = false;
  };

  /// The budget of the process, which lasts as long as it does.
  static BodyBudget& instance();

  /// A budget of its own, for a test.
  BodyBudget() = default;

  static bool is_small(std::size_t size) { return size <= kSmallBody; }

  /// Has the empty `body` hold a whole body of `size` bytes that is in memory already, if what is
  /// free in its budget allows, and tells whether it does. The quick way for a body that came
  /// whole in one read.
  bool take_whole(Body& body, std::size_t size);

  /// Puts the empty `body`, of `size` bytes and nothing arrived, in its budget's order.
  void begin(Body& body, std::size_t size);

  /// The most that `body`, begun, may take now.
  std::size_t allowance(const Body& body) const { return body._order->allowance(body._entry); }

  /// Counts `count` bytes more of `body`, no more than its allowance.
  void take(Body& body, std::size_t count);

  /// Has `waiter` told once `body`, begun and not whole, may take more. Raises CORBA_NO_RESOURCES
  /// when the budget's descriptor cannot be made, and then changes nothing.
  void wait(Body& body, BudgetWaiter& waiter);
  void stop_waiting(Body& body) noexcept;
  static bool is_waiting(const Body& body) { return body._entry.waiter != nullptr; }

  /// Tells every waiter whose body may now take more, which waits no longer.
  void wake();

  int inputReady(int fd) override;

  /// What the bodies of each budget hold.
  std::size_t held_small() const { return _small.held(); }
  std::size_t held_large() const { return _large.held(); }
  std::size_t held() const { return held_small() + held_large(); }

 private:
  BudgetOrder& order_for(std::size_t size) { return is_small(size) ? _small : _large; }
  void changed() noexcept;

  BudgetOrder _small{kSmallBudget};
  BudgetOrder _large{kLargeBudget};
  std::size_t _waiting = 0;
  // Never readable: only the ready mark that a change sets has the dispatcher call the budget.
  base::Descriptor _mark;
  dpDispatcher* _dispatcher = nullptr;
};

}  // namespace tav
