#include "orblib/dispatch/src/dispatcher.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <typeinfo>
#include <utility>

#include "orblib/base/src/process/assertion.h"
#include "orblib/base/src/process/immortal.h"
#include "orblib/base/src/process/scope.h"

namespace {

void check_descriptor(int fd) { TAV_ASSERT(fd >= 0 && fd < dpFdMask::kCapacity); }

void check_kind(dpDispatcher::DispatcherMask kind) {
  TAV_ASSERT(kind >= dpDispatcher::ReadMask && kind <= dpDispatcher::ExceptMask);
}

/// The operators carry only one second, so more than that must not hide in the microseconds.
timeval duration(long sec, long usec) {
  return {sec + usec / base::kMicrosecondsPerSecond, usec % base::kMicrosecondsPerSecond};
}

/// Every cycle starts one descriptor further on, so that none is always served first.
int next_start() {
  static int start = 0;
  start = start == INT_MAX ? 0 : start + 1;
  return start;
}

int call(dpIOHandler& handler, dpDispatcher::DispatcherMask kind, int fd) {
  if (kind == dpDispatcher::ReadMask) return handler.inputReady(fd);
  if (kind == dpDispatcher::WriteMask) return handler.outputReady(fd);
  return handler.exceptionRaised(fd);
}

}  // namespace

dpDispatcher* dpDispatcher::_instance = nullptr;

dpDispatcher* dpDispatcher::instance() {
  if (!_instance) {
    static base::Immortal<dpDispatcher> standard;
    _instance = &*standard;
  }
  return _instance;
}

void dpDispatcher::instance(dpDispatcher* dispatcher) { _instance = dispatcher; }

void dpDispatcher::link(int fd, DispatcherMask kind, dpIOHandler* handler) {
  check_descriptor(fd);
  attach(fd, kind, handler);
}

dpIOHandler* dpDispatcher::handler(int fd, DispatcherMask kind) const {
  check_descriptor(fd);
  check_kind(kind);
  return fd < limit() ? _handlers[fd][kind] : nullptr;
}

void dpDispatcher::unlink(int fd) {
  check_descriptor(fd);
  detach(fd);
}

void dpDispatcher::unlink(int fd, DispatcherMask kind) {
  check_descriptor(fd);
  check_kind(kind);
  if (fd >= limit()) return;
  _interest[kind].clrBit(fd);
  _results[kind].clrBit(fd);
  _handlers[fd][kind] = nullptr;
  if (!in_use(fd)) detach(fd);
}

void dpDispatcher::attach(int fd, DispatcherMask kind, dpIOHandler* handler) {
  check_kind(kind);
  if (fd >= limit()) _handlers.resize(fd + 1);
  _handlers[fd][kind] = handler;
  _interest[kind].setBit(fd);
  if (handler) handler->_on_a_dispatcher = true;
}

void dpDispatcher::detach(int fd) {
  for (dpFdMask& mask : _interest) mask.clrBit(fd);
  for (dpFdMask& mask : _results) mask.clrBit(fd);
  if (fd < limit()) _handlers[fd] = {};
  drop_unused_rows();
}

bool dpDispatcher::in_use(int fd) const {
  // An interest without a handler is still watched by `select`.
  return _handlers[fd] != Handlers{} || _interest[ReadMask].isSet(fd) ||
         _interest[WriteMask].isSet(fd) || _interest[ExceptMask].isSet(fd);
}

void dpDispatcher::drop_unused_rows() {
  while (!_handlers.empty() && !in_use(limit() - 1)) _handlers.pop_back();
}

void dpDispatcher::startTimer(long sec, long usec, dpIOHandler* handler) {
  handler->_on_a_dispatcher = true;
  _timers.insert(dpTimerQueue::currentTime() + duration(sec, usec), handler);
}

void dpDispatcher::stopTimer(dpIOHandler* handler) { _timers.remove(handler); }

int dpDispatcher::setReady(int fd, DispatcherMask kind) {
  if (!handler(fd, kind)) return 0;
  mark_ready(fd, kind);
  return 1;
}

int dpDispatcher::anyReady() const {
  return _ready[ReadMask].anySetBelow(_marks_limit) ||
         _ready[WriteMask].anySetBelow(_marks_limit) ||
         _ready[ExceptMask].anySetBelow(_marks_limit);
}

void dpDispatcher::mark_ready(int fd, DispatcherMask kind) {
  _ready[kind].setBit(fd);
  _marks_limit = std::max(_marks_limit, fd + 1);
}

bool dpDispatcher::waits_only_for(int fd, dpIOHandler* reader) const {
  // Every handler comes with its interest, so the masks tell that no other descriptor has one in
  // fewer steps than the handlers would: this is asked on every call that waits for its reply.
  const auto& [read, write, except] = _interest;
  return _timers.isEmpty() && typeid(*this) == typeid(dpDispatcher) && fd + 1 == limit() &&
         _handlers[fd][ReadMask] == reader && _handlers[fd][WriteMask] == nullptr &&
         _handlers[fd][ExceptMask] == nullptr && dpFdMask::noneBelow(fd, read, write, except) &&
         !anyReady();
}

int dpDispatcher::dispatch(timeval* timeout) {
  // The handlers serve callers other than the one that runs the cycle.
  if (call_under_way) {
    const base::ScopedValue apart(call_under_way, nullptr);
    return dpDispatcher::dispatch(timeout);
  }
  renew_unserved_marks();
  const base::ScopeExit even_after_a_throw([this] { renew_unserved_marks(); });
  auto& [read, write, except] = _results;
  _serving_marks = anyReady();
  const int count =
      _serving_marks ? fillInReady(read, write, except) : waitFor(read, write, except, timeout);
  notify(count, read, write, except);
  return count != 0;
}

void dpDispatcher::renew_unserved_marks() {
  if (!std::exchange(_serving_marks, false)) return;
  for (const DispatcherMask kind : {ReadMask, WriteMask, ExceptMask}) {
    const dpFdMask unserved = std::exchange(_results[kind], {});
    if (!unserved.anySet()) continue;
    for (int fd = 0; fd < limit(); ++fd) {
      if (unserved.isSet(fd)) setReady(fd, kind);
    }
  }
}

int dpDispatcher::dispatch() { return dispatch(nullptr); }

int dpDispatcher::dispatch(long& sec, long& usec) {
  timeval allowed = duration(sec, usec);
  const timeval start = dpTimerQueue::currentTime();
  const int served = dispatch(&allowed);
  const timeval elapsed = dpTimerQueue::currentTime() - start;
  const timeval left = allowed > elapsed ? allowed - elapsed : dpTimerQueue::_zeroTime;
  sec = left.tv_sec;
  usec = left.tv_usec;
  return served;
}

int dpDispatcher::fillInReady(dpFdMask& read, dpFdMask& write, dpFdMask& except) {
  read = _ready[ReadMask];
  write = _ready[WriteMask];
  except = _ready[ExceptMask];
  _ready = {};
  _marks_limit = 0;
  return read.numSet() + write.numSet() + except.numSet();
}

int dpDispatcher::waitFor(dpFdMask& read, dpFdMask& write, dpFdMask& except, timeval* timeout) {
  for (;;) {
    // `select` looks no further than the limit, and a whole mask is many times that.
    read.assignBelow(_interest[ReadMask], limit());
    write.assignBelow(_interest[WriteMask], limit());
    except.assignBelow(_interest[ExceptMask], limit());
    timeout = calculateTimeout(timeout);
    timeval consumed = timeout ? *timeout : timeval{};
    const int count = ::select(limit(), read.native(), write.native(), except.native(),
                               timeout ? &consumed : nullptr);
    if (count >= 0) return count;
    handleError();
  }
}

void dpDispatcher::notify(int count, dpFdMask& read, dpFdMask& write, dpFdMask& except) {
  // The range is fixed for the cycle: if it followed the handlers' links and unlinks, the rotation
  // would step over descriptors and lose their ready marks.
  const int range = limit();
  const int start = next_start() % std::max(range, 1);
  // From the start to the end of the range, then from 0 to the start. The search skips the
  // descriptors that nothing awaits, and sees the handlers' effect on the masks as it goes.
  for (const auto& [from, end] : {std::pair{start, range}, std::pair{0, start}}) {
    for (int fd = from; count > 0; ++fd) {
      fd = dpFdMask::nextSet(fd, end, read, write, except);
      if (fd == end) break;
      // Checked here, where it costs a few instructions instead of a call.
      if (read.isSet(fd) && serve(fd, ReadMask, read)) --count;
      if (write.isSet(fd) && serve(fd, WriteMask, write)) --count;
      if (except.isSet(fd) && serve(fd, ExceptMask, except)) --count;
    }
  }
  if (!_timers.isEmpty()) _timers.expire(dpTimerQueue::currentTime());
}

bool dpDispatcher::serve(int fd, DispatcherMask kind, dpFdMask& pending) {
  if (!pending.isSet(fd)) return false;
  pending.clrBit(fd);
  dpIOHandler* const called = handler(fd, kind);
  if (!called) return true;

  const int verdict = call(*called, kind, fd);
  if (verdict == 0) return true;

  // The callback may have closed the descriptor, and a newcomer may have got its number.
  const dpIOHandler* const present = handler(fd, kind);
  if (present && present != called) return true;
  if (verdict < 0) detach(fd);
  if (verdict > 0) mark_ready(fd, kind);
  return true;
}

timeval* dpDispatcher::calculateTimeout(timeval* timeout) const {
  if (_timers.isEmpty()) return timeout;
  const timeval now = dpTimerQueue::currentTime();
  const timeval due = _timers.earliestTime();
  const timeval wait = due > now ? due - now : dpTimerQueue::_zeroTime;
  if (timeout && due > now && !(*timeout > wait)) return timeout;
  _time_to_timer = wait;
  return &_time_to_timer;
}

void dpDispatcher::handleError() {
  const int error = errno;
  if (error == EINTR) return;
  if (error == EBADF) {
    checkConnections();
    return;
  }
  std::perror("Dispatcher: select");
  std::cout << "Dispatcher::handleError: Select error (" << error << ")" << std::endl;
  std::exit(1);
}

void dpDispatcher::checkConnections() {
  for (int fd = 0; fd < limit(); ++fd) {
    const bool watched = _interest[ReadMask].isSet(fd) || _interest[WriteMask].isSet(fd) ||
                         _interest[ExceptMask].isSet(fd);
    if (watched && ::fcntl(fd, F_GETFD) < 0) detach(fd);
  }
}
