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
  entry.began = entry.turn = _next_turn++;
  entry.at_hand = at_hand;
  entry.waiter = nullptr;
  if ((at_hand || entry.size == 0) && take_whole(entry)) return;
  // A later body never passes one that waits for a booking.
  if (!first_in_turn() && fits(entry)) {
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
      _arrived -= entry.arrived;
      break;
    case State::trailing:
      unlink_trailing(entry);
      _arrived -= entry.arrived;
      break;
    case State::whole:
      _whole -= entry.size;
      _moved += entry.size;
      break;
  }
  entry.state = State::none;
  entry.waiter = nullptr;
}

void BudgetOrder::replace(Entry& from, Entry& to) {
  if (from.state == State::whole) {
    // The quick way of every call: a whole body is its size alone.
    to.size = from.size;
    to.state = State::whole;
    to.waiter = nullptr;
    from.state = State::none;
    return;
  }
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
  std::size_t found = 0;
  walk_trailing([&](const Entry& each, std::size_t allowed) {
    if (&each != &entry) return true;
    found = allowed;
    return false;
  });
  return found;
}

bool BudgetOrder::take(Entry& entry, std::size_t count, Time now) {
  if (count == 0) return false;
  entry.arrived += count;
  _arrived += count;
  _moved += count;
  if (entry.state == State::booked) _booked -= count;
  if (entry.state == State::trailing) _trailing_arrived += count;
  if (keeps_pace(entry.arrived - entry.arrived_when_paced, now - entry.paced_at)) {
    entry.paced_at = now;
    entry.arrived_when_paced = entry.arrived;
  }
  if (entry.remainder() != 0) {
    if (entry.state == State::trailing) move_ahead(entry);
    return false;
  }
  _arrived -= entry.size;
  if (entry.state == State::trailing) {
    unlink_trailing(entry);
  } else {
    _booked_list.unlink(entry);
  }
  count_whole(entry);
  return true;
}

void BudgetOrder::let_in_at_hand(Entry& entry) {
  _queue.unlink(entry);
  count_whole(entry);
}

void BudgetOrder::start_trial(Entry& entry, Time now) {
  entry.booked_at = entry.paced_at = now;
  entry.arrived_when_booked = entry.arrived_when_paced = entry.arrived;
}

/// Books `entry`, new, queued or trailing, with its remainder.
void BudgetOrder::book(Entry& entry, Time now) {
  if (entry.state == State::queued) _queue.unlink(entry);
  if (entry.state == State::trailing) unlink_trailing(entry);
  entry.state = State::booked;
  start_trial(entry, now);
  _booked += entry.remainder();
  _booked_list.push_back(entry);
}

/// Takes back the booking of `booked`, which goes on trailing with what it holds.
void BudgetOrder::take_back(Entry& booked) {
  _booked -= booked.remainder();
  _booked_list.unlink(booked);
  link_trailing(booked);
}

/// Puts `entry` in its place among the trailing bodies, with what it holds.
void BudgetOrder::link_trailing(Entry& entry) {
  entry.state = State::trailing;
  _trailing_arrived += entry.arrived;
  Entry* place = _trailing.last;
  while (place && goes_before(entry, *place)) place = place->before;
  _trailing.link_after(place, entry);
}

void BudgetOrder::unlink_trailing(Entry& entry) {
  _trailing_arrived -= entry.arrived;
  _trailing.unlink(entry);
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

/// Of the bodies that wait for a booking, the one with the earliest turn. The queue is in order of
/// turn, and its bodies at hand wait, out of turn, for unheld room that holds them whole.
BudgetOrder::Entry* BudgetOrder::first_in_turn() const {
  Entry* first = _queue.first;
  while (first && first->at_hand) first = first->after;
  for (Entry* each = _trailing.first; each; each = each->after) {
    if (waits_for_booking(*each) && (!first || each->turn < first->turn)) first = each;
  }
  return first;
}

/// One step of letting in; tells whether it changed anything.
bool BudgetOrder::admit_step(Time now) {
  Entry* const first = first_in_turn();
  if (!first) return false;
  // Since someone waits who does not fit, the bookings of bodies gone silent go. That changes
  // what the trailing bodies hold, and so who is first in turn.
  if (!fits(*first) && take_back_silent(now)) return true;
  if (fits(*first) || make_room(*first, now)) {
    book(*first, now);
    return true;
  }
  if (first->state != State::queued) return false;
  // Room that has not arrived keeps nobody behind it out: the first in turn holds only what
  // arrives until it can be booked.
  _queue.unlink(*first);
  link_trailing(*first);
  return true;
}

/// Takes back the bookings of the bodies gone silent, and tells whether there were any. Each waits
/// behind all that waited before it went silent.
bool BudgetOrder::take_back_silent(Time now) {
  bool any = false;
  for (Entry* each = _booked_list.first; each;) {
    Entry* const next = each->after;
    if (is_silent(*each, now)) {
      take_back(*each);
      each->turn = _next_turn++;
      any = true;
    }
    each = next;
  }
  return any;
}

/// Makes room for `first`, which waits and does not fit, by taking back the bookings of the bodies
/// far behind it, the farthest first, if together they make that room. Tells whether it fits now.
bool BudgetOrder::make_room(const Entry& first, Time now) {
  std::int64_t room = free_room();
  for (const Entry* each = _booked_list.first; each; each = each->after) {
    if (is_far_behind(*each, first, now)) room += static_cast<std::int64_t>(each->remainder());
  }
  if (room < static_cast<std::int64_t>(first.remainder())) return false;
  while (!fits(first)) {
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
    if (!farthest) return false;
    take_back(*farthest);
  }
  return true;
}

bool BudgetOrder::is_silent(const Entry& booked, Time now) {
  // One that waits takes nothing because the budget lets it take nothing, not for its pace.
  const Clock::duration since = now - booked.paced_at;
  return !booked.waiter && since >= kSilence &&
         !keeps_pace(booked.arrived - booked.arrived_when_paced, since);
}

bool BudgetOrder::is_far_behind(const Entry& booked, const Entry& first, Time now) const {
  if (booked.waiter || now - booked.booked_at < kTrial) return false;
  if (booked.remainder() <= first.remainder()) return false;
  return time_to_finish(booked, now) > std::chrono::duration<double>(kFarBehind).count();
}

/// The seconds that `booked` would need to finish at the pace that it has kept in its trial.
double BudgetOrder::time_to_finish(const Entry& booked, Time now) {
  const std::size_t taken = booked.arrived - booked.arrived_when_booked;
  if (taken == 0) return std::numeric_limits<double>::infinity();
  const double elapsed = std::chrono::duration<double>(now - booked.booked_at).count();
  return static_cast<double>(booked.remainder()) * elapsed / static_cast<double>(taken);
}

}  // namespace tav
