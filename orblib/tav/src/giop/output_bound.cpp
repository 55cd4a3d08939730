#include "orblib/tav/src/giop/output_bound.h"

#include <algorithm>
#include <new>

#include "orblib/dispatch/src/dispatcher.h"
#include "orblib/tav/src/giop/connection.h"
#include "orblib/tav/src/giop/output_queue.h"

namespace tav {
namespace {

constexpr long kSecondsBetweenLooks = 1;

}  // namespace

OutputBound& OutputBound::instance() {
  // Never destroyed, since connections may still go in the static finalisers.
  static OutputBound* const bound = new OutputBound;
  return *bound;
}

void OutputBound::enter(TAVGIOPConn& conn) { _served.push_back(&conn); }

void OutputBound::leave(TAVGIOPConn& conn) { std::erase(_served, &conn); }

void OutputBound::keep(const OutputQueue& sparing, std::size_t spared) {
  if (!OutputQueue::past_bound(&sparing, spared)) return;
  cut_stalled(&sparing, spared);
  if (!OutputQueue::past_bound(&sparing, spared) || _holding) return;
  try {
    hold_input();
  } catch (const std::bad_alloc&) {
    // Input held with no look due could stay held for ever.
  }
}

void OutputBound::cut_stalled(const OutputQueue* sparing, std::size_t spared) {
  const OutputQueue::Clock::time_point now = OutputQueue::Clock::now();
  while (OutputQueue::past_bound(sparing, spared)) {
    TAVGIOPConn* const stalled = OutputQueue::fullest_stalled(now, sparing, spared);
    if (!stalled) return;
    // While the process was busy elsewhere it wrote nothing, which the peer must not pay for: what
    // the socket takes now is what the peer took meanwhile.
    stalled->outputReady(stalled->_linked_fd);
    if (stalled->_output.empty() || !stalled->_output.has_stalled(now)) continue;
    if (&stalled->_output == sparing) {
      sparing = nullptr;
      spared = 0;
    }
    stalled->cut_off();
  }
}

/// Holds every client's input, once the look that will let it go again is due.
void OutputBound::hold_input() {
  start_look();
  _holding = true;
  follow_all();
}

void OutputBound::start_look() {
  if (_dispatcher) return;
  dpDispatcher* const dispatcher = dpDispatcher::instance();
  dispatcher->startTimer(kSecondsBetweenLooks, 0, this);
  _dispatcher = dispatcher;
}

void OutputBound::timerExpired(long, long) {
  _dispatcher = nullptr;
  if (!_holding) return;
  cut_stalled(nullptr, 0);
  release_if_drained();
  if (!_holding) return;
  try {
    start_look();
  } catch (const std::bad_alloc&) {
    _holding = false;
    follow_all();
  }
}

void OutputBound::release_if_drained() {
  if (OutputQueue::past_bound()) return;
  _holding = false;
  follow_all();
}

void OutputBound::follow_all() {
  for (TAVGIOPConn* conn : _served) conn->follow_queue();
}

}  // namespace tav
