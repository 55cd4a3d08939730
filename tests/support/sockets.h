// Plain sockets on loopback addresses. Whatever fails or outlasts the tests' patience throws.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "orblib/base/src/process/descriptor.h"
#include "tests/support/bytes.h"
#include "tests/support/waiting.h"

namespace test {

struct Endpoint {
  std::string host = "127.0.0.1";
  std::uint16_t port = 0;
};

/// A port that neither TCP nor UDP uses at present, and that the system does not hand out by
/// itself.
std::uint16_t free_port();

class Socket {
 public:
  int fd() const { return _fd.get(); }
  Endpoint local() const;
  std::uint16_t port() const { return local().port; }
  void close() { _fd.reset(); }

 protected:
  explicit Socket(base::Descriptor fd) : _fd(std::move(fd)) {}

 private:
  base::Descriptor _fd;
};

class TcpStream : public Socket {
 public:
  explicit TcpStream(base::Descriptor connected);
  static TcpStream connect(const Endpoint& peer);
  static TcpStream connect(std::uint16_t port) { return connect({.port = port}); }

  /// False when the peer closed the connection first.
  bool send(const Bytes& bytes);
  /// Exactly `size` bytes, or fewer when the peer closes the connection first.
  Bytes receive(std::size_t size);
  /// All that arrives until the peer closes the connection.
  Bytes receive_to_end() { return receive(SIZE_MAX); }
};

class TcpListener : public Socket {
 public:
  explicit TcpListener(const Endpoint& where = {});
  TcpStream accept();
};

class UdpSocket : public Socket {
 public:
  struct Datagram {
    Bytes bytes;
    Endpoint sender;
  };

  explicit UdpSocket(const Endpoint& where = {});
  void send(const Bytes& bytes, const Endpoint& to);
  /// Nothing when no datagram comes within `limit`.
  std::optional<Datagram> receive(Duration limit = kPatience);
};

}  // namespace test
