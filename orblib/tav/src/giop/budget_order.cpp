#include "orblib/tav/src/giop/budget_order.h"

#include <utility>

namespace tav {

void BudgetOrder::List::unlink(Entry& entry) {
  (entry.before ? entry.before->after : first) = entry.after;
  (entry.after ? entry.after->before : last) = entry.before;
  entry.before = entry.after = nullptr;
}

void BudgetOrder::List::link_after(Entry* place, Entry& entry) {
  entry.before = place;
  entry.after = place ? place->after : first;
  (entry.after ? entry.after->before : last) = &entry;
  (place ? place->after : first) = &entry;
}

BudgetOrder::List& BudgetOrder::list_of(State state) {
  switch (state) {
    case State::queued:
      return _queue;
    case State::booked:
      return _booked_list;
    default:
      return _trailing;
  }
}

void BudgetOrder::join(Entry& entry, bool at_hand, Time now) {
  entry.arrived = 0;
  entry.began = _next_began++;
  entry.at_hand = at_hand;
  entry.waiter = nullptr;
  entry.taken_back = false;
  entry.moved = false;
  if ((at_hand || entry.size == 0) && take_whole(entry)) return;
  // A later body never passes the head of the queue, nor a trailing body that waits.
  if (!head_of_queue() && !first_trailing_waiter() &&
      static_cast<std::int64_t>(entry.size) <= free_room()) {
    book(entry, now);
    return;
  }
  entry.state = State::queued;
  _queue.push_back(entry);
}

void BudgetOrder::leave(Entry& entry) {
  switch (entry.state) {
    case State::none:
      return;
    case State::queued:
      _queue.unlink(entry);
      break;
    case State::booked:
      _booked -= entry.remainder();
      _booked_list.unlink(entry);
      break;
    case State::trailing:
      _trailing_arrived -= entry.arrived;
      _trailing.unlink(entry);
      break;
    case State::whole:
      _whole -= entry.size;
      ++_moves;
      break;
  }
  // A body given back under way gives back what has arrived, and moves the budget if it had.
  if (entry.state == State::booked || entry.state == State::trailing) {
    _arrived -= entry.arrived;
    if (entry.moved) ++_moves;
  }
  entry.state = State::none;
  entry.waiter = nullptr;
}

void BudgetOrder::replace(Entry& from, Entry& to) {
  to = from;
  if (from.is_under_way()) {
    List& list = list_of(from.state);
    (to.before ? to.before->after : list.first) = &to;
    (to.after ? to.after->before : list.last) = &to;
  }
  from.before = from.after = nullptr;
  from.state = State::none;
  from.waiter = nullptr;
}

std::size_t BudgetOrder::allowance(const Entry& entry) const {
  if (entry.state == State::booked) return std::min(entry.remainder(), unheld());
  if (entry.state != State::trailing) return 0;
  // The walk stops at the entry; the trailing bodies are few but for a flood of slow peers.
  const auto capacity = static_cast<std::int64_t>(_capacity);
  auto behind = static_cast<std::int64_t>(_trailing_arrived);
  std::int64_t limit = free_room();
  for (const Entry* each = _trailing.first; each; each = each->after) {
    const auto remainder = static_cast<std::int64_t>(each->remainder());
    const std::int64_t slack = capacity - behind - remainder;
    if (each == &entry) {
      if (slack < 0) return 0;
      return static_cast<std::size_t>(std::max<std::int64_t>(std::min(remainder, limit), 0));
    }
    if (each->arrived != 0) limit = std::min(limit, slack);
    behind -= static_cast<std::int64_t>(each->arrived);
  }
  return 0;
}

bool BudgetOrder::take(Entry& entry, std::size_t count, Time now) {
  if (count == 0) return false;
  if (entry.arrived != 0) {
    ++_moves;
    entry.moved = true;
  }
  entry.arrived += count;
  entry.last_take = now;
  _arrived += count;
  if (entry.state == State::booked) _booked -= count;
  if (entry.state == State::trailing) _trailing_arrived += count;
  if (entry.remainder() != 0) {
    if (entry.state == State::trailing) move_ahead(entry);
    return false;
  }
  _arrived -= entry.size;
  if (entry.state == State::trailing) _trailing_arrived -= entry.size;
  list_of(entry.state).unlink(entry);
  entry.state = State::whole;
  _whole += entry.size;
  return true;
}

void BudgetOrder::let_in_at_hand(Entry& entry) {
  _queue.unlink(entry);
  count_whole(entry);
}

void BudgetOrder::start_trial(Entry& entry, Time now) {
  entry.booked_at = now;
  entry.arrived_when_booked = entry.arrived;
  entry.last_take = now;
}

void BudgetOrder::book(Entry& entry, Time now) {
  entry.state = State::booked;
  start_trial(entry, now);
  _booked += entry.remainder();
  _booked_list.push_back(entry);
}

/// Puts `entry` in its place among the trailing bodies, with what it holds.
void BudgetOrder::link_trailing(Entry& entry) {
  entry.state = State::trailing;
  _trailing_arrived += entry.arrived;
  Entry* place = _trailing.last;
  while (place && goes_before(entry, *place)) place = place->before;
  _trailing.link_after(place, entry);
}

/// What a trailing body lacks only falls, so it only moves ahead, past the bodies that now lack
/// more.
void BudgetOrder::move_ahead(Entry& entry) {
  Entry* place = entry.before;
  if (!place || !goes_before(entry, *place)) return;
  while (place && goes_before(entry, *place)) place = place->before;
  _trailing.unlink(entry);
  _trailing.link_after(place, entry);
}

/// The trailing body that lacks least of those that wait and could be booked once the booked and
/// whole bodies are served; one that could not waits for other trailing bodies, and keeps nobody
/// out meanwhile.
BudgetOrder::Entry* BudgetOrder::first_trailing_waiter() const {
  for (Entry* each = _trailing.first; each; each = each->after) {
    if (each->waiter && each->remainder() + _trailing_arrived <= _capacity) return each;
  }
  return nullptr;
}

/// The first queued body that is not at hand: those wait, out of turn, for unheld room that holds
/// them whole, and keep nobody out meanwhile.
BudgetOrder::Entry* BudgetOrder::head_of_queue() const {
  Entry* each = _queue.first;
  while (each && each->at_hand) each = each->after;
  return each;
}

/// One step of letting in; tells whether it changed anything.
bool BudgetOrder::admit_step(Time now) {
  for (Entry* each = _trailing.first; each; each = each->after) {
    if (each->waiter && static_cast<std::int64_t>(each->remainder()) <= free_room()) {
      _trailing_arrived -= each->arrived;
      _trailing.unlink(*each);
      book(*each, now);
      return true;
    }
  }
  Entry* const waiter = first_trailing_waiter();
  Entry* const head = head_of_queue();
  if (!waiter && head && static_cast<std::int64_t>(head->size) <= free_room()) {
    _queue.unlink(*head);
    book(*head, now);
    return true;
  }
  Entry* const first = waiter ? waiter : head;
  if (!first) return false;
  const Room room = make_room(*first, now);
  if (room == Room::made) {
    if (first->state == State::trailing) {
      _trailing_arrived -= first->arrived;
      _trailing.unlink(*first);
    } else {
      _queue.unlink(*first);
    }
    book(*first, now);
    return true;
  }
  if (first == head) {
    // A head that cannot be booked now goes on as a trailing body, holding only what arrives:
    // room that has not arrived keeps nobody behind it out. While it waits and could be booked
    // once the bookings are served, it keeps the queue out in its turn.
    _queue.unlink(*head);
    link_trailing(*head);
    return true;
  }
  return room == Room::silent_taken_back;
}

/// Takes back the bookings of bodies far behind `first`, the farthest first, until its remainder
/// fits in what is free. When they cannot make that room, the bookings of
/// bodies that have gone silent stay taken back, since they keep others from room that they do
/// not use, and the others are given back.
BudgetOrder::Room BudgetOrder::make_room(const Entry& first, Time now) {
  const auto needed = static_cast<std::int64_t>(first.remainder());
  // Most of the time nobody is far behind: that costs one look at each booking.
  bool any = false;
  for (const Entry* each = _booked_list.first; each && !any; each = each->after) {
    any = is_far_behind(*each, first, now);
  }
  if (!any) return Room::none;
  while (free_room() < needed) {
    Entry* farthest = nullptr;
    double farthest_time = 0;
    for (Entry* each = _booked_list.first; each; each = each->after) {
      if (!is_far_behind(*each, first, now)) continue;
      const double time = time_to_finish(*each, now);
      if (!farthest || time > farthest_time ||
          (time == farthest_time && each->remainder() > farthest->remainder())) {
        farthest = each;
        farthest_time = time;
      }
    }
    if (!farthest) break;
    _booked -= farthest->remainder();
    _booked_list.unlink(*farthest);
    farthest->taken_back = true;
    link_trailing(*farthest);
  }
  const bool made = free_room() >= needed;
  bool silent_taken_back = false;
  // Each taken back is marked, so that a search that fell short can give bookings back.
  for (Entry* each = _trailing.first; each;) {
    Entry* const next = each->after;
    if (std::exchange(each->taken_back, false) && !made) {
      if (is_silent(*each, now)) {
        silent_taken_back = true;
      } else {
        _trailing_arrived -= each->arrived;
        _trailing.unlink(*each);
        each->state = State::booked;
        _booked += each->remainder();
        _booked_list.push_back(*each);
      }
    }
    each = next;
  }
  if (made) return Room::made;
  return silent_taken_back ? Room::silent_taken_back : Room::none;
}

bool BudgetOrder::is_silent(const Entry& booked, Time now) {
  return now - booked.last_take >= kSilence;
}

bool BudgetOrder::is_far_behind(const Entry& booked, const Entry& first, Time now) const {
  // One that waits takes nothing because the budget lets it take nothing, not for its pace.
  if (booked.waiter || now - booked.booked_at < kTrial) return false;
  if (is_silent(booked, now)) return true;
  if (booked.remainder() <= first.remainder()) return false;
  return time_to_finish(booked, now) > std::chrono::duration<double>(kFarBehind).count();
}

/// The seconds that `booked` would need to finish at the pace that it has kept since it was
/// booked; one that is silent now comes before all.
double BudgetOrder::time_to_finish(const Entry& booked, Time now) {
  constexpr double kNever = std::numeric_limits<double>::infinity();
  if (is_silent(booked, now)) return kNever;
  const std::size_t taken = booked.arrived - booked.arrived_when_booked;
  if (taken == 0) return kNever;
  const double elapsed = std::chrono::duration<double>(now - booked.booked_at).count();
  return static_cast<double>(booked.remainder()) * elapsed / static_cast<double>(taken);
}

}  // namespace tav
