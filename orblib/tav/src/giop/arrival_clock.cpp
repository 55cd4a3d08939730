#include "orblib/tav/src/giop/arrival_clock.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include "orblib/dispatch/src/dispatcher.h"
#include "orblib/tav/src/giop/connection.h"

namespace tav {
namespace {

constexpr long kSecondsBetweenLooks = 1;

double seconds_from(const timeval& earlier, const timeval& later) {
  return static_cast<double>(later.tv_sec - earlier.tv_sec) +
         static_cast<double>(later.tv_usec - earlier.tv_usec) * 1e-6;
}

}  // namespace

ArrivalClock& ArrivalClock::instance() {
  // Never destroyed, since connections may still go in the static finalisers.
  static ArrivalClock* const clock = new ArrivalClock;
  return *clock;
}

void ArrivalClock::watch(TAVGIOPConn& conn) {
  if (limits.timeout == 0 && limits.floor_rate == 0) return;
  const MessageReader& reader = conn._reader;
  const timeval now = dpTimerQueue::currentTime();
  // Each change of state comes after the step that may fail, so that a failed watch is tried
  // again at the connection's next read.
  if (!_due) {
    start();
    _last_look = now;
  }
  _watched.push_back({&conn, reader.begun(), reader.arrived(), now});
  conn._arrival_watched = true;
}

void ArrivalClock::forget(TAVGIOPConn& conn) {
  if (std::exchange(conn._arrival_watched, false)) {
    std::erase_if(_watched, [&](const Watched& each) { return each.conn == &conn; });
  }
  if (std::exchange(conn._room_awaited, false)) std::erase(_awaiting, &conn);
}

void ArrivalClock::await_room(TAVGIOPConn& conn) {
  if (!conn._room_awaited) {
    _awaiting.push_back(&conn);
    conn._room_awaited = true;
  }
  BodyShare::watch_room(this);
}

/// Has the waiting messages that now fit read again, the smallest first, so that a few large ones
/// that a peer announced cannot keep out every smaller one. A message woken is refused only if it
/// then waits a whole time-out again.
void ArrivalClock::room_freed() {
  const auto size_of = [](const TAVGIOPConn* conn) { return conn->_reader.body_size(); };
  std::stable_sort(
      _awaiting.begin(), _awaiting.end(),
      [&](const TAVGIOPConn* a, const TAVGIOPConn* b) { return size_of(a) < size_of(b); });
  std::size_t left[] = {BodyShare::left_for(BodyShare::kSmallBody + 1),
                        BodyShare::left_for(BodyShare::kSmallBody)};
  std::vector<TAVGIOPConn*> woken;
  for (TAVGIOPConn* conn : _awaiting) {
    std::size_t& room = left[size_of(conn) <= BodyShare::kSmallBody];
    if (size_of(conn) > room) continue;
    room -= size_of(conn);
    woken.push_back(conn);
  }
  std::erase_if(_awaiting, [&](const TAVGIOPConn* conn) {
    return std::find(woken.begin(), woken.end(), conn) != woken.end();
  });
  if (_awaiting.empty()) BodyShare::watch_room(nullptr);
  for (TAVGIOPConn* conn : woken) {
    conn->_room_awaited = false;
    for (Watched& each : _watched) {
      if (each.conn == conn) each.waited = 0;
    }
    conn->resume_input();
  }
}

/// Starts the timer of the next look on the dispatcher of the process as it is now.
void ArrivalClock::start() {
  dpDispatcher::instance()->startTimer(kSecondsBetweenLooks, 0, this);
  _due = true;
}

void ArrivalClock::timerExpired(long sec, long usec) {
  _due = false;
  const timeval now{sec, usec};
  // A look that comes late means that the process read nothing in the meantime.
  const double elapsed =
      std::clamp(seconds_from(_last_look, now), 0.0, static_cast<double>(kSecondsBetweenLooks));
  _previous_look = std::exchange(_last_look, now);
  bool room_awaited = false;
  for (std::size_t i = 0; i < _watched.size();) {
    Watched& each = _watched[i];
    TAVGIOPConn& conn = *each.conn;
    const Verdict verdict = judge(each, now, elapsed);
    if (verdict == Verdict::goes_on) {
      room_awaited |= conn._reader.awaits_room();
      ++i;
      continue;
    }
    conn._arrival_watched = false;
    each = std::move(_watched.back());
    _watched.pop_back();
    if (verdict == Verdict::timed_out) drop(conn, ETIMEDOUT);
  }
  if (room_awaited) {
    make_way();
    refuse_the_longest_waiting();
  }
  if (!_watched.empty()) start();
}

/// Refuses the messages that have waited a whole time-out for room, with none given back to them
/// meanwhile: the room may be held by a servant whose own call needs it.
void ArrivalClock::refuse_the_longest_waiting() {
  if (limits.timeout == 0) return;
  std::vector<TAVGIOPConn*> refused;
  for (const Watched& each : _watched) {
    if (each.conn->_reader.awaits_room() && each.waited >= static_cast<double>(limits.timeout)) {
      refused.push_back(each.conn);
    }
  }
  for (TAVGIOPConn* conn : refused) drop(*conn, ENOBUFS);
}

/// Counts `elapsed` seconds more of the life of the message on `each`, and tells what becomes of
/// it.
ArrivalClock::Verdict ArrivalClock::judge(Watched& each, const timeval& now, double elapsed) const {
  const MessageReader& reader = each.conn->_reader;
  if (!reader.is_mid_message()) return Verdict::ended;
  if (reader.begun() != each.message) {
    each = {each.conn, reader.begun(), each.arrived_at_last_look, _previous_look};
  }
  // The first look counts only the time since the watch began.
  const double counted =
      each.looked ? elapsed : std::clamp(seconds_from(each.since, now), 0.0, elapsed);
  each.looked = true;
  const std::uint64_t arrived = reader.arrived();
  const bool progressed = arrived != each.arrived_at_last_look;
  each.arrived_at_last_look = arrived;

  if (reader.awaits_room() || each.conn->input_held_for_others()) {
    // Not the peer's doing, so it is not counted as its age.
    each.waited += counted;
    return Verdict::goes_on;
  }
  each.age += counted;
  each.idle = progressed ? 0 : each.idle + counted;
  each.recent.emplace_back(each.age, arrived);
  while (each.recent.size() > 1 && each.recent[1].first <= each.age - window()) {
    each.recent.pop_front();
  }
  const bool idle = limits.timeout != 0 && each.idle >= static_cast<double>(limits.timeout);
  return idle ? Verdict::timed_out : Verdict::goes_on;
}

double ArrivalClock::window() const {
  return static_cast<double>(std::max<unsigned long>(limits.grace, kSecondsBetweenLooks));
}

/// Gives up the messages that hold room and have made the least progress over the last window,
/// below the floor rate, until what they hold covers what the waiting messages want of the same
/// budget.
void ArrivalClock::make_way() {
  if (limits.floor_rate == 0) return;
  const auto is_small = [](std::size_t size) { return size <= BodyShare::kSmallBody; };
  std::size_t wanted[2] = {0, 0};
  struct Laggard {
    std::uint64_t progress;
    TAVGIOPConn* conn;
  };
  std::vector<Laggard> laggards;
  const double window = this->window();
  const double floor = static_cast<double>(limits.floor_rate) * window;
  for (const Watched& each : _watched) {
    const MessageReader& reader = each.conn->_reader;
    if (reader.awaits_room()) {
      wanted[is_small(reader.body_size())] += reader.body_size();
      continue;
    }
    if (reader.room_held() == 0 || each.age < window || each.recent.empty()) continue;
    const std::uint64_t progress = reader.arrived() - each.recent.front().second;
    if (static_cast<double>(progress) < floor) laggards.push_back({progress, each.conn});
  }
  std::sort(laggards.begin(), laggards.end(),
            [](const Laggard& a, const Laggard& b) { return a.progress < b.progress; });
  for (const Laggard& laggard : laggards) {
    const std::size_t held = laggard.conn->_reader.room_held();
    std::size_t& still_wanted = wanted[is_small(held)];
    if (still_wanted == 0) continue;
    still_wanted -= std::min(still_wanted, held);
    drop(*laggard.conn, ETIMEDOUT);
  }
}

void ArrivalClock::drop(TAVGIOPConn& conn, int error) {
  forget(conn);
  conn.give_up_arrival(error);
}

}  // namespace tav
