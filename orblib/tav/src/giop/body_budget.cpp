#include "orblib/tav/src/giop/body_budget.h"

#include <poll.h>
#include <sys/eventfd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <utility>

#include "orblib/CORBA/src/exceptions/system_exceptions.h"
#include "orblib/dispatch/src/dispatcher.h"

namespace tav {
namespace {

/// How often a wait outside the dispatcher looks whether its share may go on.
constexpr std::int64_t kLookMs = 100;

}  // namespace

BodyBudget& BodyBudget::instance() {
  // Never destroyed, since messages may still go in the static finalisers.
  static BodyBudget* const budget = new BodyBudget;
  return *budget;
}

void BodyBudget::Share::give_back_held() noexcept {
  if (_whole) {
    _order->give_back_whole(_entry.size);
  } else {
    if (_entry.waiter) _budget->stop_waiting(*this);
    _order->leave(_entry);
  }
  // The entry is filled afresh when the body begins again.
  _order = nullptr;
  _whole = false;
  _budget->changed();
}

void BodyBudget::Share::take_over(Share& other) noexcept {
  _order = std::exchange(other._order, nullptr);
  if (!_order) return;
  _budget = other._budget;
  _whole = std::exchange(other._whole, false);
  if (_whole) {
    _entry.size = other._entry.size;
  } else {
    _entry = other._entry;
    _order->replace(other._entry, _entry);
  }
}

bool BodyBudget::take_whole(Share& body, std::size_t size) {
  BudgetOrder& order = order_for(size);
  if (!order.take_whole(size)) return false;
  body._budget = this;
  body._order = &order;
  body._entry.size = size;
  body._whole = true;
  return true;
}

void BodyBudget::begin(Share& body, std::size_t size, bool /*at_hand*/) {
  body._budget = this;
  body._order = &order_for(size);
  body._entry.size = size;
  body._order->join(body._entry);
}

std::size_t BodyBudget::allowance(const Share& share) const {
  return share._order->allowance(share._entry);
}

void BodyBudget::take(Share& body, std::size_t count) {
  if (count == 0) return;
  body._whole = body._order->take(body._entry, count);
  // Taking moves the body ahead of others, which may then take more.
  changed();
}

void BodyBudget::wait(Share& body, BudgetWaiter& waiter) {
  dpDispatcher* const dispatcher = dpDispatcher::instance();
  if (!_mark) {
    base::Descriptor mark(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!mark) throw CORBA_NO_RESOURCES(static_cast<CORBA::ULong>(errno), CORBA::COMPLETED_NO);
    _mark = std::move(mark);
  }
  if (_dispatcher != dispatcher) {
    dispatcher->link(_mark.get(), dpDispatcher::ReadMask, this);
    _dispatcher = dispatcher;
  }
  if (!body._entry.waiter) ++_waiting;
  body._entry.waiter = &waiter;
}

void BodyBudget::stop_waiting(Share& body) noexcept {
  if (!std::exchange(body._entry.waiter, nullptr)) return;
  --_waiting;
}

void BodyBudget::changed() noexcept {
  if (_waiting != 0 && _dispatcher) _dispatcher->setReady(_mark.get(), dpDispatcher::ReadMask);
}

void BodyBudget::wake() {
  if (_waiting == 0) return;
  for (BudgetOrder* order : {&_small, &_large}) {
    order->each_allowance([&](BudgetOrder::Entry& entry, std::size_t allowed) {
      if (allowed == 0 || !entry.waiter) return;
      BudgetWaiter* const waiter = std::exchange(entry.waiter, nullptr);
      --_waiting;
      waiter->budget_ready();
    });
  }
}

BodyBudget::Outcome BodyBudget::wait_here(Share& share,
                                          std::chrono::steady_clock::time_point deadline) {
  stop_waiting(share);
  for (;;) {
    if (allowance(share) != 0) return Outcome::ready;
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return Outcome::timed_out;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
    ::poll(nullptr, 0, static_cast<int>(std::min<std::int64_t>(left.count(), kLookMs)));
  }
}

int BodyBudget::inputReady(int) {
  wake();
  return 0;
}

}  // namespace tav
