// Reading and writing on a TCP connection.
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

#include "orblib/CORBA/src/exceptions/system_exceptions.h"
#include "orblib/base/src/process/assertion.h"
#include "orblib/base/src/process/scope.h"
#include "orblib/tav/src/transport/socket.h"
#include "orblib/tav/src/transport/tcp_connection.h"

namespace {

/// The minor code for the end of the stream, which no system call reports as an error.
constexpr int kEndOfStream = ECONNRESET;

bool may_try_again() { return errno == EAGAIN || errno == EINTR; }

void await_event(int fd, short event, std::optional<unsigned long> seconds) {
  const int ready = tav::wait_for_event(fd, event, seconds);
  if (ready == 0) throw CORBA_NO_RESPONSE();
  if (ready < 0) throw CORBA_COMM_FAILURE(errno, CORBA::COMPLETED_NO);
}

}  // namespace

/// Calls `step(done, left)`, which gives the count that it moved, until `length` bytes are done.
template <class Step>
void TAVTCPConn::transfer(unsigned long& length, short event, unsigned long timeout, Step step) {
  const unsigned long wanted = std::exchange(length, 0);
  require_open();
  base::ScopeExit restore_mode([this, mode = _blocking] { blocking(mode); });
  blocking(timeout == 0);
  while (length < wanted) {
    const std::size_t moved = step(length, wanted - length);
    if (moved == 0) await_event(_fd, event, tav::limit_of(timeout));
    length += moved;
  }
  // The mode stays, so that a run of calls with the same time-out never has to switch it.
  restore_mode.dismiss();
}

void TAVTCPConn::read(char* buffer, unsigned long& length, unsigned long timeout) {
  if (!buffer) {
    length = 0;
    return wait_data_available(timeout);
  }
  transfer(length, POLLIN, timeout, [&](std::size_t done, std::size_t left) {
    return receive_once(buffer + done, left, 0);
  });
}

void TAVTCPConn::write(const char* buffer, unsigned long& length, unsigned long timeout) {
  transfer(length, POLLOUT, timeout,
           [&](std::size_t done, std::size_t left) { return send_once(buffer + done, left, 0); });
}

std::size_t TAVTCPConn::read_some(char* buffer, std::size_t room) {
  require_open();
  return room == 0 ? 0 : receive_once(buffer, room, MSG_DONTWAIT);
}

std::size_t TAVTCPConn::await_some(char* buffer, std::size_t room) {
  require_open();
  return room == 0 ? 0 : receive_once(buffer, room, 0);
}

std::size_t TAVTCPConn::write_some(const char* buffer, std::size_t length) {
  require_open();
  return length == 0 ? 0 : send_once(buffer, length, MSG_DONTWAIT);
}

void TAVTCPConn::wait_data_available(unsigned long timeout) { await_event(_fd, POLLIN, timeout); }

std::size_t TAVTCPConn::receive_once(char* buffer, std::size_t room, int flags) {
  const ssize_t count = ::recv(_fd, buffer, room, flags);
  if (count > 0) return count;
  if (count == 0) fail(kEndOfStream);
  if (!may_try_again()) fail(errno);
  return 0;
}

std::size_t TAVTCPConn::send_once(const char* buffer, std::size_t length, int flags) {
  const ssize_t count = ::send(_fd, buffer, length, flags | MSG_NOSIGNAL);
  if (count >= 0) return count;
  if (!may_try_again()) fail(errno);
  return 0;
}

void TAVTCPConn::require_open() const {
  TAV_ASSERT(_state != INITIAL);
  if (_state == CLOSED) throw CORBA_COMM_FAILURE(_last_error, CORBA::COMPLETED_NO);
}

void TAVTCPConn::fail(int error) {
  _last_error = error;
  _state = CLOSED;
  throw CORBA_COMM_FAILURE(error, CORBA::COMPLETED_NO);
}
