#include "orblib/tav/src/adapter/simple_adapter.h"

#include <algorithm>
#include <cerrno>
#include <new>

#include "orblib/CORBA/src/exceptions/system_exceptions.h"
#include "orblib/base/src/process/assertion.h"
#include "orblib/dispatch/src/dispatcher.h"
#include "orblib/dispatch/src/time_value.h"

namespace {

/// How long the listener goes unwatched when an accept fails for want of descriptors and none can
/// be freed: long enough to cost nothing, short enough that a newcomer hardly notices.
constexpr long kRestMicroseconds = 500'000;

/// Whether a failed accept leaves its connection waiting for what the process or the system lacks,
/// so that another try at once would only fail again.
bool wants_resources(const CORBA_Exception& failure) {
  if (dynamic_cast<const CORBA_NO_RESOURCES*>(&failure)) return true;
  const auto* broken = dynamic_cast<const CORBA_COMM_FAILURE*>(&failure);
  return broken && (broken->minor == ENFILE || broken->minor == ENOBUFS);
}

}  // namespace

TAVSimpleAdapter::TAVSimpleAdapter(const char* name, unsigned long connection_max)
    : TAVAdapter(name, /*agent=*/true), _connection_max(connection_max) {}

TAVSimpleAdapter::~TAVSimpleAdapter() {
  oa_mark_terminated();
  if (_listener) _listener->unlink(nullptr);
  while (!_servers.empty()) forget(*_servers.back());
  dpDispatcher::instance()->stopTimer(this);
}

void TAVSimpleAdapter::listener(TAVGIOPConn* conn) {
  if (_listener) _listener->unlink(nullptr);
  _listener = TAVGIOPConn::_duplicate(conn);
  _listener->serve(this);
  oa_mark_active();
}

TAVGIOPConn* TAVSimpleAdapter::listener() { return TAVGIOPConn::_duplicate(_listener.get()); }

IOP::TaggedProfile* TAVSimpleAdapter::profile(CORBA_OctetSequence* key) {
  if (!_listener) throw CORBA_BAD_INV_ORDER();
  return _listener->profile(key);
}

void TAVSimpleAdapter::shutdown() {
  oa_mark_terminated();
  dpDispatcher::instance()->stopTimer(this);
  dpDispatcher::instance()->startTimer(0, 1, this);
}

int TAVSimpleAdapter::inputReady(int fd) {
  TAV_ASSERT(fd == _listener->fd());
  if (!oa_is_alive()) {
    _listener->unlink(nullptr);
    return -1;
  }
  accept();
  return 0;
}

void TAVSimpleAdapter::accept() {
  const bool full = _connection_max != 0 && _servers.size() >= _connection_max;
  const bool has_room = !full || detach_aged_conn();

  TAV_var<TAVGIOPConn> conn;
  try {
    conn = _listener->accept();
  } catch (const CORBA_Exception& failure) {
    // Most likely the process is out of descriptors; the client waits for the one freed here.
    if (!detach_aged_conn() && wants_resources(failure)) rest();
  }
  if (!conn) return;
  if (!has_room) {
    conn->send_close(0);
    return;
  }
  _servers.emplace_back(new TAVGIOPServer(this, conn.get(), /*own_buffer=*/false));
  conn->serve(_servers.back().get());
}

/// Leaves the listener unwatched for a while. Its connections wait in the backlog meanwhile.
void TAVSimpleAdapter::rest() {
  dpDispatcher& dispatcher = *dpDispatcher::instance();
  dispatcher.stopTimer(&_rest);
  try {
    dispatcher.startTimer(0, kRestMicroseconds, &_rest);
  } catch (const CORBA_Exception&) {
    // Nothing would end the rest, so the listener stays watched and is tried again at once.
    return;
  } catch (const std::bad_alloc&) {
    return;
  }
  _listener->unlink(nullptr);
}

void TAVSimpleAdapter::resume_accepting() {
  if (_listener && oa_is_alive()) _listener->serve(this);
}

unsigned char TAVSimpleAdapter::detach_aged_conn() {
  TAVGIOPServer* oldest = nullptr;
  for (const auto& server : _servers) {
    if (server->busy()) continue;
    if (!oldest || server->connection()->last_used() < oldest->connection()->last_used()) {
      oldest = server.get();
    }
  }
  if (!oldest) return false;
  forget(*oldest).release()->shutdown();
  return true;
}

void TAVSimpleAdapter::exception_raised(TAVGIOPServer* server, const CORBA_Exception&) {
  forget(*server);
}

// Goes by identity, since the server's descriptor may be closed and its number another's by now.
// Gives the table's reference, or null when the server has left already.
TAV_var<TAVGIOPServer> TAVSimpleAdapter::forget(TAVGIOPServer& server) {
  server.connection()->unlink(nullptr);
  const auto found = std::find_if(_servers.begin(), _servers.end(),
                                  [&](const auto& held) { return held.get() == &server; });
  if (found == _servers.end()) return nullptr;
  TAV_var<TAVGIOPServer> forgotten = std::move(*found);
  _servers.erase(found);
  return forgotten;
}
