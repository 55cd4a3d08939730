/*
 * Starts a child process that echoes messages of one size over a TCP connection made before the
 * fork. Both processes then use the same two methods in opposite order: the parent sends and
 * receives, the child receives and sends, until a short transfer ends its loop.
 */
#include "bench/bare_echo.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <utility>

#include "orblib/base/src/process/settings.h"
#include "orblib/tav/src/transport/socket.h"
#include "tests/support/sockets.h"

namespace bench {
namespace {

base::Descriptor as_the_runtime_has_it(const test::TcpStream& stream) {
  tav::set_socket_option(stream.fd(), SOL_SOCKET, SO_KEEPALIVE, 1);
  tav::set_socket_option(stream.fd(), IPPROTO_TCP, TCP_NODELAY, base::Settings::tcp_no_delay());
  return base::Descriptor(::dup(stream.fd()));
}

}  // namespace

BareEcho::BareEcho(std::size_t size) : _message(size, 'x') {
  test::TcpListener listener;
  _socket = as_the_runtime_has_it(test::TcpStream::connect(listener.port()));
  base::Descriptor far_end = as_the_runtime_has_it(listener.accept());

  _child = ::fork();
  if (_child < 0) throw std::runtime_error("cannot start the bare echo");
  if (_child != 0) return;
  _socket = std::move(far_end);
  while (receive() && send()) continue;
  ::_exit(0);
}

BareEcho::~BareEcho() {
  // Closing comes first: the child's read then ends short and its loop stops, so the wait can
  // return.
  _socket.reset();
  ::waitpid(_child, nullptr, 0);
}

void BareEcho::exchange() {
  if (!send() || !receive()) throw std::runtime_error("the bare echo broke off");
}

bool BareEcho::send() {
  const ssize_t sent = ::send(_socket.get(), _message.data(), _message.size(), MSG_NOSIGNAL);
  // A failed call's -1 is compared by value, so it matches no size.
  return std::cmp_equal(sent, _message.size());
}

bool BareEcho::receive() {
  // Waits for the whole message, which may come in many segments.
  const ssize_t received = ::recv(_socket.get(), _message.data(), _message.size(), MSG_WAITALL);
  return std::cmp_equal(received, _message.size());
}

}  // namespace bench
