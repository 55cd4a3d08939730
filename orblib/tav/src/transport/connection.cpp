/*
 * Holds what transports have in common: polling, shutting and closing a descriptor, small adapters
 * over the sized read and write, and a registry that finds a connection factory by its tag. The
 * adapters pass a count in and get the number of bytes done back through the same variable.
 * Factories enter the registry when constructed and leave it when destroyed.
 */
#include "orblib/tav/src/transport/connection.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include "orblib/CORBA/src/exceptions/system_exceptions.h"
#include "orblib/base/src/process/assertion.h"
#include "orblib/base/src/process/immortal.h"
#include "orblib/base/src/process/scope.h"
#include "orblib/tav/src/containers/dictionary.h"
#include "orblib/tav/src/containers/unique_id.h"
#include "orblib/tav/src/transport/socket.h"

namespace {

TAVDictionary<TAVUniqueId, TAVConnFactory*>& factories() {
  // Built at first use, so a factory constructed during static initialization in another source
  // file finds it ready.
  static base::Immortal<TAVDictionary<TAVUniqueId, TAVConnFactory*>> registry;
  return *registry;
}

}  // namespace

TAVConnection* TAVConnection::_duplicate(TAVConnection* connection) {
  if (connection) connection->_ref();
  return connection;
}

void TAVConnection::read(char* buffer, CORBA::ULong& length, unsigned long timeout) {
  unsigned long count = length;
  // The count is handed back on scope exit, so the caller learns how far the read came even when
  // it raises.
  const base::ScopeExit report([&] { length = static_cast<CORBA::ULong>(count); });
  read(buffer, count, timeout);
}

void TAVConnection::write(const char* buffer, CORBA::ULong& length, unsigned long timeout) {
  unsigned long count = length;
  const base::ScopeExit report([&] { length = static_cast<CORBA::ULong>(count); });
  write(buffer, count, timeout);
}

std::size_t TAVConnection::read_some(char* buffer, std::size_t room) {
  // A closed connection goes on to read, so that its end is not mistaken for a lack of data.
  if (room == 0 || (state() != CLOSED && !is_data_available())) return 0;
  // Asks for one byte, which is all that a positive poll vouches for, however large `room` is.
  unsigned long length = 1;
  read(buffer, length, 0);
  return length;
}

std::size_t TAVConnection::write_some(const char* buffer, std::size_t length) {
  unsigned long count = length;
  write(buffer, count, 0);
  return count;
}

CORBA::Boolean TAVConnection::is_data_available() {
  return _fd != -1 && tav::wait_for_event(_fd, POLLIN, 0) != 0;
}

std::size_t TAVConnection::unread() const {
  int count = 0;
  // A failed query gives 0, the same as nothing unread.
  if (_fd == -1 || ::ioctl(_fd, FIONREAD, &count) != 0 || count < 0) return 0;
  return static_cast<std::size_t>(count);
}

void TAVConnection::close() {
  // Makes a second call harmless: the descriptor is set to -1 as it is closed, so it cannot be
  // closed twice.
  if (_fd == -1) return;
  ::shutdown(_fd, SHUT_RDWR);
  ::close(std::exchange(_fd, -1));
  _state = CLOSED;
}

void TAVConnection::break_off() {
  // The descriptor stays open, so its number cannot be reused while someone still holds it. A
  // later close() releases it.
  if (_fd != -1) ::shutdown(_fd, SHUT_RDWR);
  _state = CLOSED;
}

void TAVConnection::blocking(CORBA::Boolean on) {
  TAV_ASSERT(_fd != -1);
  // Negating both sides compares truth values: an `on` of 2 matches a _blocking of true, and no
  // system call is made.
  if (!on == !_blocking) return;
  _blocking = on != 0;
  const int flags = ::fcntl(_fd, F_GETFL);
  ::fcntl(_fd, F_SETFL, on ? flags & ~O_NONBLOCK : flags | O_NONBLOCK);
}

int TAVConnection::wait_for_read(unsigned long timeout) {
  try {
    unsigned long length = 0;
    // A read of no bytes serves as a wait: 1 means ready, 0 that the time ran out, -1 any other
    // failure.
    read(nullptr, length, timeout);
    return 1;
  } catch (const CORBA_NO_RESPONSE&) {
    return 0;
  } catch (...) {
    return -1;
  }
}

int TAVConnection::wait_for_write(unsigned long timeout, bool or_read) {
  const short events = or_read ? POLLOUT | POLLIN : POLLOUT;
  return tav::wait_for_event(_fd, events, tav::limit_of(timeout));
}

TAVConnFactory::TAVConnFactory(CORBA::ULong tag) : _tag(tag) { factories().add(tag, this); }

TAVConnFactory::~TAVConnFactory() { factories().removeKey(_tag); }

TAVConnFactory* TAVConnFactory::instance(CORBA::ULong tag) {
  TAVConnFactory* factory = nullptr;
  factories().atKey(tag, factory);
  return factory;
}

// Calling this early builds the registry before anyone needs it.
void TAVConnFactory::_init() { factories(); }
