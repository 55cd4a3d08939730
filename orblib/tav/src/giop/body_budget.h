#pragma once

#include <chrono>
#include <cstddef>

#include "orblib/base/src/process/descriptor.h"
#include "orblib/dispatch/src/io_handler.h"
#include "orblib/tav/src/giop/budget_order.h"

class dpDispatcher;

namespace tav {

/// One that reads a body which waits for the budget.
class BudgetWaiter {
 public:
  /// From the process dispatcher, once the share may take more: reading may go on.
  virtual void budget_ready() = 0;
  /// From the process dispatcher, when the share's budget has stalled for the time-out while it
  /// waited: its message is refused.
  virtual void budget_refused() = 0;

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

  /// A body's share of its budget, held by its reader and then by its message. Empty, it holds
  /// nothing. Giving back is noexcept and runs nothing but the count.
  class Share {
   public:
    Share() = default;
    Share(Share&& other) noexcept { take_over(other); }
    Share& operator=(Share&& other) noexcept {
      if (this != &other) {
        give_back();
        take_over(other);
      }
      return *this;
    }
    ~Share() { give_back(); }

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
    void take_over(Share& other) noexcept;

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

  /// The seconds that a waiter may wait while its budget stalls; 0: no limit. Set by the adapter
  /// from -OAreadTimeout, beside the clock of arrivals.
  void timeout(unsigned long seconds) { _timeout = seconds; }

  /// Has the empty `share` hold a whole body of `size` bytes that is in memory already, if what is
  /// free in its budget allows, and tells whether it does. The quick way for a body that came
  /// whole in one read.
  bool take_whole(Share& share, std::size_t size);

  /// Puts the empty `share`, of `size` bytes, in its budget: let in at once when the rule allows,
  /// else queued. `at_hand`: all of it is in memory already.
  void begin(Share& share, std::size_t size, bool at_hand);

  /// The most that `share`, begun, may take now.
  std::size_t allowance(const Share& share) const;

  /// Counts `count` bytes more of `share`, no more than its allowance; ends any wait of the share.
  void take(Share& share, std::size_t count);

  /// Has `waiter` told once `share`, begun and not whole, may take more, or once it is refused.
  /// The share may take nothing now. Raises CORBA_NO_RESOURCES when the budget cannot be watched,
  /// and then changes nothing.
  void wait(Share& share, BudgetWaiter& waiter);
  void stop_waiting(Share& share) noexcept;
  bool is_waiting(const Share& share) const { return share._entry.waiter != nullptr; }

  enum class Outcome { ready, refused, timed_out };
  /// Waits outside the dispatcher until `share`, begun and not whole, may take more, the budget
  /// refuses it, or `deadline`. Leaves it waiting for nobody.
  Outcome wait_here(Share& share, std::chrono::steady_clock::time_point deadline);

  int inputReady(int fd) override;

  /// What the bodies of each budget hold.
  std::size_t held_small() const { return _small.held(); }
  std::size_t held_large() const { return _large.held(); }
  std::size_t held() const { return held_small() + held_large(); }

 private:
  BudgetOrder& order_for(std::size_t size) { return is_small(size) ? _small : _large; }
  void changed() noexcept;
  void wake();

  BudgetOrder _small{kSmallBudget};
  BudgetOrder _large{kLargeBudget};
  std::size_t _waiting = 0;
  unsigned long _timeout = 60;
  // Never readable: only the ready mark that a change sets has the dispatcher call the budget.
  base::Descriptor _mark;
  dpDispatcher* _dispatcher = nullptr;
};

}  // namespace tav
