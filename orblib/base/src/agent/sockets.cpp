/*
 * Prepares UDP and TCP sockets for the agent client and reports outcomes as return values, except
 * in the one binding that exits the process. On an unconnected UDP socket, `hear_refusals` has to
 * run before `take_refusals` can find anything, because the system queues refusals only once
 * asked. `next_sender` leaves its datagram in the queue, so the caller must then read it or call
 * `skip_datagram`, or the same one is seen again.
 */
#include "orblib/base/src/agent/sockets.h"

#include <fcntl.h>
#include <linux/errqueue.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "orblib/base/src/agent/clock.h"
#include "orblib/base/src/agent/orb_settings.h"
#include "orblib/base/src/process/descriptor.h"

namespace base {

int bind_locally(KSudpstream& stream) {
  if (stream.is_open()) stream.close();
  return stream.bind(0, local_address().c_str());
}

void bind_locally_or_exit(KSudpstream& stream) {
  if (bind_locally(stream) != KSudpstream::kOk) {
    std::perror("DSUser::connect: bind:");
    std::cout << "Unable to bind to UDP port\n" << std::flush;
    std::exit(EXIT_FAILURE);
  }
  stream.blocking(true);
}

int connect_to(KSudpstream& stream, const DSAddr& peer) {
  const sockaddr_in endpoint = peer.socket_address();
  return stream.connect(&endpoint);
}

std::optional<sockaddr_in> connect_in_system(int fd, const DSAddr& peer) {
  const sockaddr_in wanted = peer.socket_address();
  sockaddr_in taken{};
  socklen_t size = sizeof taken;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&wanted), sizeof wanted) < 0 ||
      ::getpeername(fd, reinterpret_cast<sockaddr*>(&taken), &size) < 0) {
    return std::nullopt;
  }
  return taken;
}

Connection connect_within(KStcpstream& stream, const DSAddr& peer, long seconds) {
  // Non-blocking at first, so that `connect` returns at once and the wait can be limited to
  // `seconds`.
  Descriptor socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!socket) return Connection::kFailed;
  const sockaddr_in address = peer.socket_address();
  if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) < 0) {
    // EINPROGRESS means that the handshake goes on. A connection made at once skips this block and
    // the wait.
    if (errno != EINPROGRESS) return Connection::kFailed;
    const int ready = await_connection(socket.get(), seconds);
    if (ready == 0) return Connection::kTimedOut;
    // The end of the wait does not tell whether the connection was made. SO_ERROR does: 0 for
    // success, or an error such as ECONNREFUSED.
    int failure = 0;
    socklen_t size = sizeof failure;
    if (ready < 0 || ::getsockopt(socket.get(), SOL_SOCKET, SO_ERROR, &failure, &size) < 0 ||
        failure != 0) {
      return Connection::kFailed;
    }
  }
  // Clears O_NONBLOCK alone and keeps the other flags, since the stream must block from here on.
  const int flags = ::fcntl(socket.get(), F_GETFL);
  const int on = 1;
  if (flags < 0 || ::fcntl(socket.get(), F_SETFL, flags & ~O_NONBLOCK) < 0 ||
      ::setsockopt(socket.get(), SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on) < 0) {
    return Connection::kFailed;
  }
  return stream.attach(socket.release()) == KStcpstream::kOk ? Connection::kMade
                                                             : Connection::kFailed;
}

void hear_refusals(int fd) {
  const int on = 1;
  ::setsockopt(fd, IPPROTO_IP, IP_RECVERR, &on, sizeof on);
}

bool take_refusals(int fd, const DSAddr& peer) {
  const sockaddr_in wanted = peer.socket_address();
  bool refused = false;
  // Each refusal waits with the address of the datagram refused, and the system's account of it.
  for (;;) {
    sockaddr_in refused_to{};
    // The system puts the address of the host that reported the error behind the error record, so
    // the buffer has room for both.
    std::array<char, CMSG_SPACE(sizeof(sock_extended_err) + sizeof(sockaddr_in))> account{};
    msghdr message{};
    message.msg_name = &refused_to;
    message.msg_namelen = sizeof refused_to;
    message.msg_control = account.data();
    message.msg_controllen = account.size();
    // Each call takes one entry off the error queue and fails without waiting once it is empty,
    // which ends the loop. Entries about other peers are used up too.
    if (::recvmsg(fd, &message, MSG_ERRQUEUE | MSG_DONTWAIT) < 0) return refused;
    for (cmsghdr* part = CMSG_FIRSTHDR(&message); part; part = CMSG_NXTHDR(&message, part)) {
      if (part->cmsg_level != IPPROTO_IP || part->cmsg_type != IP_RECVERR) continue;
      sock_extended_err error{};
      // Copied out, because the control data need not be aligned for the struct.
      std::memcpy(&error, CMSG_DATA(part), sizeof error);
      refused = refused || (error.ee_errno == ECONNREFUSED &&
                            refused_to.sin_addr.s_addr == wanted.sin_addr.s_addr &&
                            refused_to.sin_port == wanted.sin_port);
    }
  }
}

std::optional<sockaddr_in> next_sender(int fd) {
  sockaddr_in from{};
  socklen_t size = sizeof from;
  auto* const sender = reinterpret_cast<sockaddr*>(&from);
  // With MSG_PEEK and no buffer, only the sender's address is taken. An empty datagram gives 0, so
  // only a negative result means failure.
  if (::recvfrom(fd, nullptr, 0, MSG_PEEK, sender, &size) < 0) return std::nullopt;
  return from;
}

// A UDP read drops whatever does not fit, so reading 0 bytes removes the whole datagram.
void skip_datagram(int fd) { ::recv(fd, nullptr, 0, 0); }

}  // namespace base
