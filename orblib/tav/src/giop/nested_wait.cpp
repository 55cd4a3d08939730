/*
 * Runs the waits that must serve only their own connections, by moving those connections to a
 * private dispatcher and back. A wait given limited patience has each cycle cut to the patience
 * left. Once none is left, its connections and time-out move to the process's dispatcher, and
 * requests are refused until the wait is answered or ends.
 */
#include "orblib/tav/src/giop/nested_wait.h"

#include <algorithm>

#include "orblib/CORBA/src/exceptions/system_exceptions.h"
#include "orblib/dispatch/src/dispatcher.h"
#include "orblib/tav/src/giop/connection.h"

namespace tav {
namespace {

using Clock = std::chrono::steady_clock;

/// What is left until `end`, never below 0.
timeval left_until(Clock::time_point end) {
  const auto left = std::chrono::duration_cast<std::chrono::microseconds>(
      std::max(end - Clock::now(), Clock::duration::zero()));
  constexpr long kMicroseconds = 1'000'000;
  // With 2,500,000 microseconds left this gives {2, 500000}.
  return {static_cast<time_t>(left.count() / kMicroseconds),
          static_cast<suseconds_t>(left.count() % kMicroseconds)};
}

bool shorter(const timeval& a, const timeval& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_usec < b.tv_usec);
}

}  // namespace

OwnDispatcher::OwnDispatcher() : _dispatcher(std::make_unique<dpDispatcher>()) {}

OwnDispatcher::~OwnDispatcher() { give_back(nullptr); }

void OwnDispatcher::give_back(dpDispatcher* otherwise) {
  // The list is emptied before any relinking, so a later call, such as the destructor's, moves
  // nothing twice.
  const std::vector<Moved> moved = std::move(_moved);
  _moved.clear();
  for (const Moved& each : moved) {
    each.connection->unlink(nullptr);
    if (dpDispatcher* back = each.linked_before ? each.linked_before : otherwise) {
      each.connection->link(back);
    }
  }
}

void OwnDispatcher::take(TAVGIOPConn& connection) {
  if (connection._dispatcher == _dispatcher.get()) return;
  // The old dispatcher is noted before `unlink`, while the connection still refers to it.
  _moved.push_back({TAVGIOPConn::_duplicate(&connection), connection._dispatcher});
  connection.unlink(nullptr);
  connection.link(_dispatcher.get());
}

void NestedWait::serve_alone(bool for_a_while) {
  _own.emplace();
  if (for_a_while) _patience_ends = Clock::now() + kPatience;
}

void NestedWait::start_time_out(unsigned long seconds) {
  // The end is kept beside the timer so that `lose_patience` can start a new one with just the
  // time left.
  _time_out_ends = Clock::now() + std::chrono::seconds(seconds);
  _time_out.emplace(&dispatcher()).start(seconds);
}

void NestedWait::dispatch_patiently(timeval* timeout) {
  timeval slice = left_until(*_patience_ends);
  if (slice.tv_sec == 0 && slice.tv_usec == 0) {
    lose_patience();
    dispatcher().dispatch(timeout);
    return;
  }
  // With 2 s of patience left, a timeout of 5 s waits 2 s and one of 1 s waits 1 s.
  if (timeout && shorter(*timeout, slice)) slice = *timeout;
  dispatcher().dispatch(&slice);
}

/// The wait goes back to the process's dispatcher, with its connections and its time-out. A
/// connection that was linked nowhere before the wait is linked there too, or the cycles that the
/// wait runs from now on would never read its reply.
void NestedWait::lose_patience() {
  const bool timing = _time_out.has_value();
  // Must be read before the reset, since `timed_out` asks the timer itself.
  const bool expired = timed_out();
  _time_out.reset();
  _own->give_back(dpDispatcher::instance());
  // From here `dispatch` goes straight to the process's dispatcher, though `_patience_ends` stays
  // set.
  _own.reset();
  if (timing) {
    _time_out.emplace(dpDispatcher::instance());
    if (expired) {
      _time_out->timerExpired(0, 0);
    } else {
      _time_out->start(left_until(_time_out_ends));
    }
  }
  _refuses = true;
  ++_refusing;
}

void NestedWait::refuse() { throw CORBA_IMP_LIMIT(0, CORBA::COMPLETED_NO); }

}  // namespace tav
