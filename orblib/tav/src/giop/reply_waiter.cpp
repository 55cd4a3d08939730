/*
 * Runs a timer on the given dispatcher and stops it on destruction unless it has expired.
 */
#include "orblib/tav/src/giop/reply_waiter.h"

#include <algorithm>
#include <climits>

#include "orblib/dispatch/src/dispatcher.h"

TAVTimer::~TAVTimer() {
  if (!_expired) _dispatcher->stopTimer(this);
}

void TAVTimer::start(unsigned long seconds) {
  // The cap keeps a huge unsigned count from turning negative in the cast.
  _dispatcher->startTimer(static_cast<long>(std::min<unsigned long>(seconds, INT_MAX)), 0, this);
}

void TAVTimer::start(timeval after) { _dispatcher->startTimer(after.tv_sec, after.tv_usec, this); }
