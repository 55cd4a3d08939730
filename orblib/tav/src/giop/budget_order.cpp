#include "orblib/tav/src/giop/budget_order.h"

#include <limits>

namespace tav {

void BudgetOrder::join(Entry& entry) {
  entry.arrived = 0;
  entry.began = _next_began++;
  // It began last, so it goes behind every body that lacks no more than it does.
  Entry* place = _last;
  while (place && place->remainder() > entry.remainder()) place = place->before;
  link_after(place, entry);
}

void BudgetOrder::leave(Entry& entry) {
  _under_way -= entry.arrived;
  unlink(entry);
}

void BudgetOrder::replace(Entry& from, Entry& to) {
  to.before = from.before;
  to.after = from.after;
  (to.before ? to.before->after : _first) = &to;
  (to.after ? to.after->before : _last) = &to;
  from.before = from.after = nullptr;
}

std::size_t BudgetOrder::allowance(const Entry& entry) const {
  std::size_t allowed = 0;
  // The walk stops at the entry; the bodies before a new one are few but for a flood of peers.
  const auto capacity = static_cast<std::int64_t>(_capacity);
  std::int64_t behind = static_cast<std::int64_t>(_under_way);
  std::int64_t limit = first_limit();
  for (const Entry* each = _first; each; each = each->after) {
    const auto remainder = static_cast<std::int64_t>(each->remainder());
    const std::int64_t slack = capacity - behind - remainder;
    if (each == &entry) {
      if (slack >= 0)
        allowed = static_cast<std::size_t>(std::max<std::int64_t>(std::min(remainder, limit), 0));
      break;
    }
    if (each->arrived != 0) limit = std::min(limit, slack);
    behind -= static_cast<std::int64_t>(each->arrived);
  }
  return allowed;
}

bool BudgetOrder::take(Entry& entry, std::size_t count) {
  entry.arrived += count;
  _under_way += count;
  if (entry.remainder() == 0) {
    leave(entry);
    _whole += entry.size;
    ++_whole_bodies;
    return true;
  }
  // What it lacks only falls, so it only moves ahead, past the bodies that now lack more.
  Entry* place = entry.before;
  if (!place || !goes_before(entry, *place)) return false;
  while (place && goes_before(entry, *place)) place = place->before;
  unlink(entry);
  link_after(place, entry);
  return false;
}

void BudgetOrder::unlink(Entry& entry) {
  (entry.before ? entry.before->after : _first) = entry.after;
  (entry.after ? entry.after->before : _last) = entry.before;
  entry.before = entry.after = nullptr;
}

void BudgetOrder::link_after(Entry* place, Entry& entry) {
  entry.before = place;
  entry.after = place ? place->after : _first;
  (entry.after ? entry.after->before : _last) = &entry;
  (place ? place->after : _first) = &entry;
}

std::int64_t BudgetOrder::first_limit() const {
  if (_whole_bodies == 0) return std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(_capacity) - static_cast<std::int64_t>(held());
}

}  // namespace tav
