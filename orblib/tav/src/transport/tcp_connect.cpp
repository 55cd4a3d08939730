// Opening an outgoing TCP connection.
#include <arpa/inet.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

#include "orblib/CORBA/src/basic/portable.h"
#include "orblib/CORBA/src/exceptions/system_exceptions.h"
#include "orblib/base/src/process/assertion.h"
#include "orblib/base/src/process/scope.h"
#include "orblib/base/src/process/settings.h"
#include "orblib/tav/src/containers/var.h"
#include "orblib/tav/src/iop/util.h"
#include "orblib/tav/src/transport/socket.h"
#include "orblib/tav/src/transport/tcp_connection.h"

namespace {

constexpr int kAddressInUseRetries = 16;

/// The outcome of a connect that is in progress, as an errno value. A refused connect is writable
/// just like one that succeeded: only the pending error tells them apart.
int await_connect(int fd, unsigned long timeout) {
  const int ready = tav::wait_for_event(fd, POLLOUT, tav::limit_of(timeout));
  if (ready == 0) throw CORBA_NO_RESPONSE();
  int error = 0;
  socklen_t size = sizeof error;
  return ready < 0 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) < 0 ? errno : error;
}

void apply_settings(int fd) {
  tav::set_socket_option(fd, SOL_SOCKET, SO_KEEPALIVE, 1);
  tav::set_socket_option(fd, IPPROTO_TCP, TCP_NODELAY, base::Settings::tcp_no_delay() != 0);
  if (const auto size = static_cast<int>(base::Settings::so_sndbuf())) {
    tav::set_socket_option(fd, SOL_SOCKET, SO_SNDBUF, size);
  }
  if (const auto size = static_cast<int>(base::Settings::so_rcvbuf())) {
    tav::set_socket_option(fd, SOL_SOCKET, SO_RCVBUF, size);
  }
}

}  // namespace

TAVConnection* TAVTCPConn::clone(unsigned long timeout) {
  TAV_var<TAVTCPConn> twin = new TAVTCPConn;
  twin->connect(_profile, timeout);
  return twin.release();
}

void TAVTCPConn::connect(const IOP::TaggedProfile& profile, unsigned long timeout) {
  set_profile(profile);
  sockaddr_in address{};
  TAVUtil::convert(_body.host, _body.port, address);
  address.sin_family = AF_INET;
  connect(&address, timeout);
}

void TAVTCPConn::connect(const sockaddr_in* address, unsigned long timeout) {
  TAV_ASSERT(_state == INITIAL || _state == CLOSED);
  if (const int error = connect_with_retries(*address, timeout)) {
    throw CORBA_COMM_FAILURE(error, CORBA::COMPLETED_NO);
  }
  apply_settings(_fd);
  _state = CONNECTED;
}

int TAVTCPConn::connect_with_retries(sockaddr_in address, unsigned long timeout) {
  int addresses_in_use = 0;
  bool refused_before = false;
  unsigned long delay = 1;
  for (;;) {
    const int error = _attempt_one_connect(&address, timeout);
    if (error == EADDRINUSE && ++addresses_in_use <= kAddressInUseRetries) continue;
    if (error != ECONNREFUSED) return error;

    if (!std::exchange(refused_before, true)) {
      // The server may listen on this host's own address and not on the loopback one.
      if (sockaddr_in own{}; _reset_local_addr(&address, &own)) address = own;
      continue;
    }
    delay *= 2;
    if (delay >= timeout) return error;
    timeout -= delay;
    TAVPortable::vsleep(delay);
  }
}

int TAVTCPConn::_attempt_one_connect(const sockaddr_in* address, unsigned long timeout) {
  adopt({});
  adopt(tav::open_tcp_socket());
  base::ScopeExit discard_socket([this] { adopt({}); });
  if (timeout != 0) blocking(false);

  const auto* target = reinterpret_cast<const sockaddr*>(address);
  int error = ::connect(_fd, target, sizeof *address) == 0 ? 0 : errno;
  if (error == EINPROGRESS || error == EINTR) error = await_connect(_fd, timeout);
  if (error == 0) discard_socket.dismiss();
  return error;
}

CORBA::Boolean TAVTCPConn::_reset_local_addr(const sockaddr_in* from, sockaddr_in* to) {
  if (from->sin_addr.s_addr != htonl(INADDR_LOOPBACK)) return false;
  const CORBA_String_var own_address = TAVUtil::ip_addr(nullptr);
  const char* quad = own_address;
  *to = *from;
  if (quad) to->sin_addr.s_addr = ::inet_addr(quad);
  return true;
}
