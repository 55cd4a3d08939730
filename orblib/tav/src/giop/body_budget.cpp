#include "orblib/tav/src/giop/body_budget.h"

#include <poll.h>
#include <sys/eventfd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <utility>

#include "orblib/CORBA/src/exceptions/system_exceptions.h"
#include "orblib/base/src/process/scope.h"
#include "orblib/dispatch/src/dispatcher.h"

namespace tav {
namespace {

/// How often the budget looks while some share waits, and a wait outside the dispatcher looks
/// whether its share may go on.
constexpr BodyBudget::Clock::duration kBetweenLooks = BudgetOrder::kTrial;

/// The clock of arrivals gives up a body whose peer went silent within a look of a second after
/// its time-out. A budget is judged stalled that much later, so that a waiter behind such a
/// holder is let in, not refused.
constexpr BodyBudget::Clock::duration kHoldersGivenUp = std::chrono::seconds(1) + kBetweenLooks;

/// Stands for a wait outside the dispatcher, which is told nothing: it looks for itself.
struct WaitHere final : BudgetWaiter {
  void budget_ready() override {}
  void budget_refused() override {}
};
WaitHere wait_here_waiter;

}  // namespace

BodyBudget& BodyBudget::instance() {
  // Never destroyed, since messages may still go in the static finalisers.
  static BodyBudget* const budget = new BodyBudget;
  return *budget;
}

BodyBudget::BodyBudget() : _mark(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  // A descriptor that no dispatcher can watch is refused here, as a connection refuses one.
  if (_mark.get() >= dpFdMask::kCapacity) _mark.reset();
}

void BodyBudget::Share::give_back_held() noexcept {
  if (is_whole()) {
    _order->give_back_whole(_entry);
  } else {
    _budget->stop_waiting(*this);
    _order->leave(_entry);
  }
  _order = nullptr;
  _budget->changed();
}

void BodyBudget::Share::take_over(Share& other) noexcept {
  _order = std::exchange(other._order, nullptr);
  if (!_order) return;
  _budget = other._budget;
  _order->replace(other._entry, _entry);
}

bool BodyBudget::take_whole(Share& share, std::size_t size) {
  BudgetOrder& order = order_for(size);
  share._entry.size = size;
  if (!order.take_whole(share._entry)) return false;
  share._budget = this;
  share._order = &order;
  return true;
}

void BodyBudget::begin(Share& share, std::size_t size, bool at_hand) {
  share._budget = this;
  share._order = &order_for(size);
  share._entry.size = size;
  share._order->join(share._entry, at_hand, Clock::now());
}

std::size_t BodyBudget::allowance(const Share& share) const {
  return share._order->allowance(share._entry);
}

void BodyBudget::take(Share& share, std::size_t count) {
  if (count == 0) return;
  share._order->take(share._entry, count, Clock::now());
  stop_waiting(share);
  // Taking moves the body ahead of others, which may then take more.
  changed();
}

void BodyBudget::wait(Share& share, BudgetWaiter& waiter) {
  if (!_mark) throw CORBA_NO_RESOURCES(EMFILE, CORBA::COMPLETED_NO);
  dpDispatcher& dispatcher = *dpDispatcher::instance();
  const Clock::time_point now = Clock::now();
  look_again(dispatcher, now, watch(dispatcher));
  BudgetOrder::Entry& entry = share._entry;
  if (!entry.waiter) begin_waiting(share, now);
  entry.waiter = &waiter;
  // Room may be made for it at once, by taking back a booking.
  dispatcher.setReady(_mark.get(), dpDispatcher::ReadMask);
}

void BodyBudget::stop_waiting(Share& share) noexcept {
  if (!std::exchange(share._entry.waiter, nullptr)) return;
  --movement_of(*share._order).waiting;
  --_waiting;
}

/// Counts `share` among the waiters from `now`. A budget that nobody waited for has not stalled
/// for anybody: its pace is watched from the first wait on.
void BodyBudget::begin_waiting(Share& share, Clock::time_point now) {
  note_movement(now);
  Movement& movement = movement_of(*share._order);
  ++_waiting;
  if (movement.waiting++ == 0) {
    movement.moved = share._order->moved();
    movement.seen = now;
  }
  share._entry.waits_since = now;
}

/// Links the budget's descriptor on `dispatcher`, unless it is there already, and tells whether
/// it linked it.
bool BodyBudget::watch(dpDispatcher& dispatcher) {
  if (dispatcher.handler(_mark.get(), dpDispatcher::ReadMask) == this) return false;
  dispatcher.link(_mark.get(), dpDispatcher::ReadMask, this);
  return true;
}

/// Has the next look come on `dispatcher` while a share waits: when none is due, when the one due
/// is overdue (its dispatcher no longer runs), or when `dispatcher` is new to the budget. Stopping
/// the timer first leaves one at most on that dispatcher.
void BodyBudget::look_again(dpDispatcher& dispatcher, Clock::time_point now, bool anew) {
  const bool lost = _looking && now - _next_look > kBetweenLooks;
  if (_looking && !lost && !anew) return;
  const Clock::time_point next = _looking && !lost ? _next_look : now + kBetweenLooks;
  const auto left = std::chrono::duration_cast<std::chrono::microseconds>(
      std::max(next - now, Clock::duration::zero()));
  dispatcher.stopTimer(this);
  dispatcher.startTimer(static_cast<long>(left.count() / 1000000),
                        static_cast<long>(left.count() % 1000000), this);
  _next_look = next;
  _looking = true;
}

void BodyBudget::look_again_if_can(dpDispatcher& dispatcher, Clock::time_point now, bool anew) {
  try {
    look_again(dispatcher, now, anew);
  } catch (const std::bad_alloc&) {
    // The next wait or wake-up starts the looks again; waking needs no memory.
    _linked_anew = _linked_anew || anew;
  }
}

void BodyBudget::changed() noexcept {
  if (_waiting == 0 || !_mark) return;
  dpDispatcher& dispatcher = *dpDispatcher::instance();
  if (dispatcher.setReady(_mark.get(), dpDispatcher::ReadMask) != 0) return;
  // The process dispatcher was swapped since the last wait: the waiters wait on this one now.
  try {
    dispatcher.link(_mark.get(), dpDispatcher::ReadMask, this);
    dispatcher.setReady(_mark.get(), dpDispatcher::ReadMask);
    _linked_anew = true;
  } catch (...) {
    // Without memory to watch, the next wait or look links it again.
  }
}

/// Notes the budgets whose bytes have kept the least pace since they last did.
void BodyBudget::note_movement(Clock::time_point now) {
  for (BudgetOrder* order : {&_small, &_large}) {
    Movement& movement = movement_of(*order);
    if (BudgetOrder::keeps_pace(order->moved() - movement.moved, now - movement.seen)) {
      movement.moved = order->moved();
      movement.seen = now;
    }
  }
}

/// Lets in what the rule lets in, and tells every waiter that may now take some.
void BodyBudget::wake(Clock::time_point now) {
  for (BudgetOrder* order : {&_small, &_large}) {
    Movement& movement = movement_of(*order);
    order->admit(now, [this, &movement](BudgetOrder::Entry&, BudgetWaiter& waiter) {
      --movement.waiting;
      --_waiting;
      waiter.budget_ready();
    });
  }
}

bool BodyBudget::is_overdue(const BudgetOrder& order, const BudgetOrder::Entry& entry,
                            Clock::time_point now) const {
  if (_timeout == 0 || !entry.waiter) return false;
  const Clock::duration timeout = std::chrono::seconds(_timeout);
  const Movement& movement = movement_of(order);
  return now - entry.waits_since >= timeout && now - movement.seen >= timeout + kHoldersGivenUp;
}

/// Refuses every waiter that has waited the time-out in a budget that stalled as long. Each is
/// judged on the budget as it was at the look, so that what one refused gives back spares none.
void BodyBudget::refuse_overdue(Clock::time_point now) {
  for (BudgetOrder* order : {&_small, &_large}) {
    for (;;) {
      BudgetOrder::Entry* overdue = nullptr;
      order->each_allowance([&](BudgetOrder::Entry& entry, std::size_t) {
        if (!overdue && is_overdue(*order, entry, now)) overdue = &entry;
      });
      if (!overdue) break;
      BudgetWaiter* const waiter = std::exchange(overdue->waiter, nullptr);
      --movement_of(*order).waiting;
      --_waiting;
      // It may give back, and so change the order: the search begins again.
      waiter->budget_refused();
    }
  }
}

BodyBudget::Outcome BodyBudget::wait_here(Share& share, Clock::time_point deadline) {
  BudgetOrder::Entry& entry = share._entry;
  const base::ScopeExit done([&] { stop_waiting(share); });
  for (;;) {
    const Clock::time_point now = Clock::now();
    if (!entry.waiter) begin_waiting(share, now);
    // The dispatcher does not run meanwhile: the wait lets in and looks for itself.
    entry.waiter = &wait_here_waiter;
    note_movement(now);
    wake(now);
    note_movement(now);
    if (share.is_whole() || allowance(share) != 0) return Outcome::ready;
    if (is_overdue(*share._order, entry, now)) return Outcome::refused;
    if (now >= deadline) return Outcome::timed_out;
    const auto pause =
        std::chrono::ceil<std::chrono::milliseconds>(std::min(deadline - now, kBetweenLooks));
    ::poll(nullptr, 0, static_cast<int>(pause.count()));
  }
}

int BodyBudget::inputReady(int) {
  const Clock::time_point now = Clock::now();
  wake(now);
  note_movement(now);
  if (_waiting != 0)
    look_again_if_can(*dpDispatcher::instance(), now, std::exchange(_linked_anew, false));
  return 0;
}

void BodyBudget::timerExpired(long, long) {
  _looking = false;
  const Clock::time_point now = Clock::now();
  note_movement(now);
  wake(now);
  note_movement(now);
  refuse_overdue(now);
  // What the refused gave back may let others in: the mark brings them in the next cycle.
  if (_waiting == 0) return;
  dpDispatcher& dispatcher = *dpDispatcher::instance();
  try {
    look_again(dispatcher, now, watch(dispatcher));
  } catch (const std::bad_alloc&) {
    // The next wait or wake-up starts the looks again.
  }
}

}  // namespace tav
