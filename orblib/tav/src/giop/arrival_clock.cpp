#include "orblib/tav/src/giop/arrival_clock.h"

#include <algorithm>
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
  _watched.push_back({&conn, reader.begun(), reader.arrived(), reader.arrived()});
  conn._arrival_watched = true;
  if (_dispatcher) return;
  _dispatcher = dpDispatcher::instance();
  _last_look = dpTimerQueue::currentTime();
  _dispatcher->startTimer(kSecondsBetweenLooks, 0, this);
}

void ArrivalClock::forget(TAVGIOPConn& conn) {
  conn._arrival_watched = false;
  std::erase_if(_watched, [&](const Watched& each) { return each.conn == &conn; });
}

void ArrivalClock::timerExpired(long sec, long usec) {
  const timeval now{sec, usec};
  // A look that comes late means that the process read nothing in the meantime.
  const double elapsed =
      std::clamp(seconds_from(_last_look, now), 0.0, static_cast<double>(kSecondsBetweenLooks));
  _last_look = now;
  for (std::size_t i = 0; i < _watched.size();) {
    Watched& each = _watched[i];
    TAVGIOPConn& conn = *each.conn;
    const bool arriving = conn._reader.is_mid_message();
    const bool lagging = arriving && lags(each, elapsed);
    if (arriving && !lagging) {
      ++i;
      continue;
    }
    conn._arrival_watched = false;
    each = _watched.back();
    _watched.pop_back();
    if (lagging) conn.give_up_arrival();
  }
  if (_watched.empty()) {
    _dispatcher = nullptr;
  } else {
    _dispatcher->startTimer(kSecondsBetweenLooks, 0, this);
  }
}

/// Whether the message on `each` has fallen behind the limits, with `elapsed` seconds more of its
/// life counted.
bool ArrivalClock::lags(Watched& each, double elapsed) const {
  const MessageReader& reader = each.conn->_reader;
  if (reader.begun() != each.message) {
    each = {each.conn, reader.begun(), reader.arrived(), reader.arrived()};
  }
  const std::uint64_t arrived = reader.arrived();
  const bool progressed = arrived != each.arrived_at_last_look;
  each.arrived_at_last_look = arrived;
  // Before the first look the message may have waited less than the time elapsed.
  if (std::exchange(each.first_look, false) || each.conn->_input_held) return false;

  each.age += elapsed;
  each.idle = progressed ? 0 : each.idle + elapsed;
  if (limits.timeout != 0 && each.idle >= static_cast<double>(limits.timeout)) return true;
  const double rated = each.age - static_cast<double>(limits.grace);
  return limits.floor_rate != 0 && rated > 0 &&
         static_cast<double>(arrived - each.arrived_at_start) <
             static_cast<double>(limits.floor_rate) * rated;
}

}  // namespace tav
