/*
 * Defines the socket and look-up calls at global scope, where they take the place of the C
 * library's, and routes them to current_peer. A new connection gets its whole incoming stream from
 * accept, queued in a socket pair before the caller's descriptor is switched to it. A datagram's
 * answer travels over a real loopback socket to the sender's own port before sendto returns.
 */
#include "fuzz/support/network.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "orblib/base/src/net/address.h"
#include "orblib/base/src/process/assertion.h"
#include "orblib/base/src/process/host.h"

namespace fuzz {
namespace {

// Set by the constructor and cleared by the destructor without a lock, so one Peer at a time:
// destroying either of two leaves none.
Peer* current_peer = nullptr;

// Gives 0 when the name cannot be read or the socket is unbound. The replaced sendto never binds
// it implicitly, so a socket that awaits answers must be bound beforehand.
int own_port(int fd) {
  sockaddr_in own{};
  socklen_t size = sizeof own;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&own), &size);
  return ntohs(own.sin_port);
}

hostent* no_such_host() {
  h_errno = HOST_NOT_FOUND;
  return nullptr;
}

// Everything is static because the caller gets bare pointers and frees nothing. Both lists end in
// null.
hostent* this_host() {
  static std::string name = "localhost";
  static in_addr loopback{htonl(INADDR_LOOPBACK)};
  static char* addresses[] = {reinterpret_cast<char*>(&loopback), nullptr};
  static char* no_aliases[] = {nullptr};
  static hostent entry{name.data(), no_aliases, AF_INET, sizeof loopback, addresses};
  return &entry;
}

}  // namespace

SocketPair::SocketPair() {
  std::array<int, 2> ends{};
  const bool made = ::socketpair(AF_UNIX, SOCK_STREAM, 0, ends.data()) == 0;
  TAV_ASSERT(made);
  near.reset(ends[0]);
  far.reset(ends[1]);
}

// Never blocks: what exceeds the socket's buffer stays unsent. MSG_NOSIGNAL prevents a SIGPIPE
// when the near end is closed.
void SocketPair::send(std::string_view bytes) const {
  ::send(far.get(), bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
}

void SocketPair::finish() const { ::shutdown(far.get(), SHUT_WR); }

void SocketPair::drain() const {
  std::array<char, 4096> written;
  while (::recv(far.get(), written.data(), written.size(), MSG_DONTWAIT) > 0) continue;
}

void deliver(int port, std::string_view datagram) {
  static const base::Descriptor sender(::socket(AF_INET, SOCK_DGRAM, 0));
  sockaddr_in to = DSAddr(port, htonl(INADDR_LOOPBACK)).socket_address();
  iovec bytes{const_cast<char*>(datagram.data()), datagram.size()};
  // Sent with sendmsg, because sendto is replaced below and would hand the datagram to the peer
  // again.
  const msghdr message{&to, sizeof to, &bytes, 1, nullptr, 0, 0};
  ::sendmsg(sender.get(), &message, 0);
}

Peer::Peer() { current_peer = this; }

Peer::~Peer() { current_peer = nullptr; }

// An empty string from accept is still a connection, one that ends at once. The near end first
// gets fd's status flags, such as O_NONBLOCK, since dup2 replaces what fd refers to.
bool Peer::connect(int fd, int port) {
  const std::optional<std::string> incoming = accept(port);
  if (!incoming) return false;
  SocketPair pair;
  pair.send(*incoming);
  pair.finish();
  ::fcntl(pair.near.get(), F_SETFL, ::fcntl(fd, F_GETFL));
  ::dup2(pair.near.get(), fd);
  // The far end stays open so that the caller can go on writing. The near end may go, as fd is a
  // duplicate of it.
  _connections.push_back(std::move(pair.far));
  return true;
}

}  // namespace fuzz

int connect(int fd, const sockaddr* address, socklen_t) {
  const int port = ntohs(reinterpret_cast<const sockaddr_in*>(address)->sin_port);
  if (fuzz::current_peer && fuzz::current_peer->connect(fd, port)) return 0;
  // A refusal would be tried again after a sleep.
  errno = EHOSTUNREACH;
  return -1;
}

ssize_t sendto(int fd, const void* data, size_t size, int, const sockaddr*, socklen_t) {
  if (fuzz::current_peer) {
    const auto answer = fuzz::current_peer->answer({static_cast<const char*>(data), size});
    if (answer) fuzz::deliver(fuzz::own_port(fd), *answer);
  }
  return static_cast<ssize_t>(size);
}

hostent* gethostbyname(const char* name) {
  in_addr quad{};
  const bool known = name == base::own_host_name() ||
                     (::inet_aton(name, &quad) && quad.s_addr == htonl(INADDR_LOOPBACK));
  return known ? fuzz::this_host() : fuzz::no_such_host();
}

hostent* gethostbyaddr(const void*, socklen_t, int) { return fuzz::no_such_host(); }
