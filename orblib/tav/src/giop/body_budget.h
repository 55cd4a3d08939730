#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

#include "orblib/base/src/process/descriptor.h"
#include "orblib/dispatch/src/io_handler.h"
#include "orblib/tav/src/giop/budget_order.h"

class dpDispatcher;

namespace tav {

/// One that reads a body which waits for the budget. Neither call may call the budget back:
/// reading goes on in a later cycle.
class BudgetWaiter {
 public:
  /// From the process dispatcher, once the share may take more: reading may go on.
  virtual void budget_ready() = 0;
  /// From the process dispatcher, when the share's budget has stalled for the time-out while it
  /// waited: its message is refused. The share waits no longer.
  virtual void budget_refused() = 0;

 protected:
  ~BudgetWaiter() = default;
};

/// What the whole process holds for the bodies of requests, in two budgets: small bodies and large
/// ones, so that large ones never keep a small one out. BudgetOrder has the rule of what each body
/// books and may take; this owns who waits for it. The bodies of replies take nothing, since a
/// call of this process waits for them.
///
/// A share that may take nothing waits: its reader reads nothing meanwhile, and is told once it
/// may, or that it is refused. Giving back only counts, and marks the budget's own descriptor
/// ready on the process dispatcher of the time while some share waits; the next cycle of that
/// dispatcher lets in what the rule lets in and wakes every waiter that may now take some. A
/// timer of its own, on the process dispatcher of the time, looks a few times a second while
/// there are waiters: bookings of bodies gone silent or far behind are taken back, and a waiter
/// is refused once its budget has stalled for the time-out: since a share of it began to wait,
/// its bytes (BudgetOrder::moved: taken by bodies under way, given back by whole ones) have not
/// moved at BudgetOrder::kLeastPace for as long. So no waiter stays asleep while it may take a
/// byte, a trickle puts no refusal off, and every waiter is let in or refused.
class BodyBudget final : public dpIOHandler {
 public:
  /// What the large bodies of the whole process may hold together; no body may be larger.
  static constexpr std::size_t kLargeBudget = std::size_t{256} << 20;
  /// A body of this size or less counts against the budget of small bodies.
  static constexpr std::size_t kSmallBody = std::size_t{1} << 20;
  /// What the small bodies of the whole process may hold together.
  static constexpr std::size_t kSmallBudget = std::size_t{64} << 20;

  /// A body's share of its budget, held by its reader and then by its message. Empty, it holds
  /// nothing. Giving back is noexcept and runs nothing but the count; it ends any wait. A move
  /// carries the wait with it.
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
    bool is_whole() const { return _entry.state == BudgetOrder::State::whole; }
    /// The bytes that it holds.
    std::size_t held() const {
      if (!_order) return 0;
      return is_whole() ? _entry.size : _entry.arrived;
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
  };

  using Clock = BudgetOrder::Clock;

  /// The budget of the process, which lasts as long as it does. It is made at start-up, so that
  /// its descriptor is a low one.
  static BodyBudget& instance();

  /// A budget of its own, for a test. When its descriptor cannot be made or watched, every wait
  /// is refused (`wait`).
  BodyBudget();

  static bool is_small(std::size_t size) { return size <= kSmallBody; }

  /// The seconds that a waiter may wait while its budget stalls; 0: no limit. Set by the adapter
  /// from -OAreadTimeout, beside the clock of arrivals.
  void timeout(unsigned long seconds) { _timeout = seconds; }

  /// Has the empty `share` hold a whole body of `size` bytes that is in memory already, if what no
  /// byte holds in its budget allows, out of turn, and tells whether it does. The quick way for a
  /// body that came whole in one read.
  bool take_whole(Share& share, std::size_t size);

  /// Puts the empty `share`, of `size` bytes, in its budget: let in at once when the rule allows,
  /// else queued. `at_hand`: all of it is in memory already, so that it may be counted whole at
  /// once, out of turn, when room allows; `is_whole` then tells.
  void begin(Share& share, std::size_t size, bool at_hand);

  /// The most that `share`, begun and not whole, may take now.
  std::size_t allowance(const Share& share) const;

  /// Counts `count` bytes more of `share`, no more than its allowance; ends any wait of the share.
  void take(Share& share, std::size_t count);

  /// Has `waiter` told, from the process dispatcher, once `share`, begun and not whole, may take
  /// more or is refused; the share may take nothing now. A later wait replaces the waiter. Raises
  /// CORBA_NO_RESOURCES when the budget cannot be watched (its descriptor could not be made, or is
  /// beyond what a dispatcher watches), or what the dispatcher raises, and then the share does not
  /// wait.
  void wait(Share& share, BudgetWaiter& waiter);
  /// Ends the wait of `share`, if it waits: nobody is told.
  void stop_waiting(Share& share) noexcept;
  bool is_waiting(const Share& share) const { return share._entry.waiter != nullptr; }

  enum class Outcome { ready, refused, timed_out };
  /// Waits outside the dispatcher until `share`, begun and not whole, may take more (`ready`),
  /// the budget refuses it as it refuses a waiter (`refused`), or `deadline` (`timed_out`).
  /// Leaves it waiting for nobody.
  Outcome wait_here(Share& share, Clock::time_point deadline);

  int inputReady(int fd) override;
  void timerExpired(long sec, long usec) override;

  /// What the bodies of each budget hold.
  std::size_t held_small() const { return _small.held(); }
  std::size_t held_large() const { return _large.held(); }
  std::size_t held() const { return held_small() + held_large(); }

 private:
  /// How a budget has moved, as far as the looks have seen: its shares that wait, and when its
  /// bytes last kept the least pace, with what had moved then.
  struct Movement {
    std::size_t waiting = 0;
    std::uint64_t moved = 0;
    Clock::time_point seen{};
  };

  BudgetOrder& order_for(std::size_t size) { return is_small(size) ? _small : _large; }
  Movement& movement_of(const BudgetOrder& order) {
    return &order == &_small ? _small_moved : _large_moved;
  }
  const Movement& movement_of(const BudgetOrder& order) const {
    return &order == &_small ? _small_moved : _large_moved;
  }
  void begin_waiting(Share& share, Clock::time_point now);
  void changed() noexcept;
  bool watch(dpDispatcher& dispatcher);
  void look_again(dpDispatcher& dispatcher, Clock::time_point now, bool anew);
  void look_again_if_can(dpDispatcher& dispatcher, Clock::time_point now, bool anew);
  void note_movement(Clock::time_point now);
  void wake(Clock::time_point now);
  bool is_overdue(const BudgetOrder& order, const BudgetOrder::Entry& entry,
                  Clock::time_point now) const;
  void refuse_overdue(Clock::time_point now);

  BudgetOrder _small{kSmallBudget};
  BudgetOrder _large{kLargeBudget};
  /// The shares that wait, of both budgets.
  std::size_t _waiting = 0;
  unsigned long _timeout = 60;
  Movement _small_moved;
  Movement _large_moved;
  // When the next look is due, while one is.
  bool _looking = false;
  Clock::time_point _next_look{};
  // Whether a change linked the descriptor on a process dispatcher new to the budget, which has
  // no look due yet.
  bool _linked_anew = false;
  // Never readable: only the ready mark that a change sets has the dispatcher call the budget.
  // Empty when it could not be made, or only beyond what a dispatcher watches.
  base::Descriptor _mark;
};

}  // namespace tav
