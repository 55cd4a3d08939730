#include "orblib/base/src/agent/sockets.h"

#include <sys/socket.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "orblib/base/src/agent/orb_settings.h"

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

std::optional<sockaddr_in> next_sender(int fd) {
  sockaddr_in from{};
  socklen_t size = sizeof from;
  auto* const sender = reinterpret_cast<sockaddr*>(&from);
  if (::recvfrom(fd, nullptr, 0, MSG_PEEK, sender, &size) < 0) return std::nullopt;
  return from;
}

void skip_datagram(int fd) { ::recv(fd, nullptr, 0, 0); }

}  // namespace base
