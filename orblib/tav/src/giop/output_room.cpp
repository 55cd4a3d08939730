/*
 * Reacts when the queues hold too much: make first cuts off stalled connections, then, if that is
 * not enough, sets the waiting flag, has each served connection follow it and starts a timer. Each
 * expiry cuts again and renews the timer until the wait ends, which check_drained may also bring
 * about between expiries.
 */
#include "orblib/tav/src/giop/output_room.h"

#include <algorithm>

#include "orblib/dispatch/src/dispatcher.h"
#include "orblib/tav/src/giop/connection.h"
#include "orblib/tav/src/giop/output_queue.h"

namespace tav {
namespace {

constexpr long kSecondsBetweenLooks = 1;

}  // namespace

OutputRoom& OutputRoom::instance() {
  // Never destroyed, since connections may still go in the static finalisers.
  static OutputRoom* const room = new OutputRoom;
  return *room;
}

void OutputRoom::enter(TAVGIOPConn& conn) { _served.push_back(&conn); }

void OutputRoom::leave(TAVGIOPConn& conn) { std::erase(_served, &conn); }

void OutputRoom::make(const OutputQueue& sparing, std::size_t spared) {
  if (!OutputQueue::past_bound(spared)) return;
  cut_stalled(&sparing, spared);
  if (OutputQueue::past_bound(spared) && !_waiting) wait_for_room();
}

void OutputRoom::cut_stalled(const OutputQueue* sparing, std::size_t spared) {
  // Read once for the whole loop, so a queue whose progress mark moves during outputReady counts
  // as not stalled and is not picked again.
  const OutputQueue::Clock::time_point now = OutputQueue::Clock::now();
  while (OutputQueue::past_bound(spared)) {
    TAVGIOPConn* const stalled = OutputQueue::fullest_stalled(now, sparing, spared);
    if (!stalled) return;
    // While the process was busy elsewhere it wrote nothing, which the peer must not pay for: what
    // the socket takes now is what the peer took meanwhile.
    stalled->outputReady(stalled->_linked_fd);
    if (stalled->_output.empty() || !stalled->_output.has_stalled(now)) continue;
    // The spared queue may itself be the stalled one. Its pointer is dropped before the cut, so
    // that later passes do not read through it.
    if (&stalled->_output == sparing) {
      sparing = nullptr;
      spared = 0;
    }
    stalled->cut_off();
  }
}

void OutputRoom::wait_for_room() {
  _waiting = true;
  follow_all();
  // A timer left from an earlier wait still serves this one; a second is not started.
  if (_dispatcher) return;
  dpDispatcher* const dispatcher = dpDispatcher::instance();
  dispatcher->startTimer(kSecondsBetweenLooks, 0, this);
  _dispatcher = dispatcher;
}

void OutputRoom::timerExpired(long, long) {
  _dispatcher = nullptr;
  // The wait may have ended while the timer was pending, and then the timer is not renewed.
  if (!_waiting) return;
  cut_stalled(nullptr, 0);
  release_if_drained();
  if (!_waiting) return;
  dpDispatcher* const dispatcher = dpDispatcher::instance();
  dispatcher->startTimer(kSecondsBetweenLooks, 0, this);
  _dispatcher = dispatcher;
}

void OutputRoom::release_if_drained() {
  if (OutputQueue::past_bound()) return;
  // Changed before follow_all, so that a connection that asks is_waiting there gets the new state.
  _waiting = false;
  follow_all();
}

void OutputRoom::follow_all() {
  for (TAVGIOPConn* conn : _served) conn->follow_queue();
}

}  // namespace tav
