// Hostile input names any host, so a fuzz target has no network. Its program replaces the system's
// `connect`, `sendto` and host look-ups: the only peer is the one below, which answers within the
// call. That also makes every run repeatable, and leaves nothing to wait for.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "orblib/base/src/process/descriptor.h"

namespace fuzz {

/// Two connected stream sockets.
struct SocketPair {
  SocketPair();

  /// Gives `near` bytes to read, and then the end of the stream.
  void send(std::string_view bytes) const;
  void finish() const;
  /// Drops what `near` has written, so that it does not block.
  void drain() const;

  base::Descriptor near;
  base::Descriptor far;
};

/// Sends a datagram to a port of the loopback address.
void deliver(int port, std::string_view datagram);

/// While it lives, stands for every host. Without one, no host can be reached.
class Peer {
 public:
  Peer();
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;
  virtual ~Peer();

  /// The datagram that answers one, if any does.
  virtual std::optional<std::string> answer(std::string_view /*datagram*/) { return std::nullopt; }

  /// All that a new connection to the port will bring; nothing to refuse it.
  virtual std::optional<std::string> accept(int port) = 0;

  /// Makes `fd` the near end of such a connection. False when it is refused.
  bool connect(int fd, int port);

 private:
  std::vector<base::Descriptor> _connections;
};

}  // namespace fuzz
