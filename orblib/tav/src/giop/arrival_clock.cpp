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
  if (limits.timeout == 0) return;
  const MessageReader& reader = conn._reader;
  const timeval now = dpTimerQueue::currentTime();
  // Each change of state comes after the step that may fail, so that a failed watch is tried
  // again at the connection's next read.
  _watched.reserve(_watched.size() + 1);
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
  for (std::size_t i = 0; i < _watched.size();) {
    Watched& each = _watched[i];
    TAVGIOPConn& conn = *each.conn;
    const Verdict verdict = judge(each, now, elapsed);
    if (verdict == Verdict::goes_on) {
      ++i;
      continue;
    }
    conn._arrival_watched = false;
    each = _watched.back();
    _watched.pop_back();
    if (verdict == Verdict::timed_out) drop(conn, ETIMEDOUT);
  }
  if (!_watched.empty()) start();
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
  // A body that waits for the budget reads nothing, but an honest peer's bytes wait in its socket.
  if (progressed || (reader.waits_for_budget() && each.conn->has_more_than_taken())) {
    each.idle = 0;
  } else if (!each.conn->input_held_for_others()) {
    each.idle += counted;
  }
  return each.idle >= static_cast<double>(limits.timeout) ? Verdict::timed_out : Verdict::goes_on;
}

void ArrivalClock::drop(TAVGIOPConn& conn, int error) {
  forget(conn);
  conn.give_up_arrival(error);
}

}  // namespace tav
