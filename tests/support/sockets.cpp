#include "tests/support/sockets.h"

#include <arpa/inet.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <system_error>

namespace test {
namespace {

constexpr std::size_t kLargestRead = 65536;

template <class Result>
Result checked(Result result, const char* call) {
  if (result < 0) throw std::system_error(errno, std::generic_category(), call);
  return result;
}

struct Address {
  Address() = default;
  explicit Address(const Endpoint& endpoint) {
    inet.sin_family = AF_INET;
    inet.sin_port = htons(endpoint.port);
    inet.sin_addr.s_addr = ::inet_addr(endpoint.host.c_str());
  }
  sockaddr* raw() { return reinterpret_cast<sockaddr*>(&inet); }
  Endpoint endpoint() const { return {::inet_ntoa(inet.sin_addr), ntohs(inet.sin_port)}; }

  sockaddr_in inet{};
  socklen_t size = sizeof inet;
};

void switch_on(int fd, int level, int option) {
  const int on = 1;
  checked(::setsockopt(fd, level, option, &on, sizeof on), "setsockopt");
}

base::Descriptor open_socket(int type) {
  return base::Descriptor(checked(::socket(AF_INET, type | SOCK_CLOEXEC, 0), "socket"));
}

bool bind_to(int fd, const Endpoint& where) {
  Address address(where);
  return ::bind(fd, address.raw(), address.size) == 0;
}

void await(int fd, const char* what) {
  if (!readable(fd)) throw std::runtime_error(std::string("gave up waiting for ") + what);
}

}  // namespace

std::uint16_t free_port() {
  std::random_device chance;
  std::uniform_int_distribution<std::uint16_t> below_ephemeral(15000, 32000);
  for (int tries = 0; tries < 100; ++tries) {
    const Endpoint any{"0.0.0.0", below_ephemeral(chance)};
    if (bind_to(open_socket(SOCK_STREAM).get(), any) &&
        bind_to(open_socket(SOCK_DGRAM).get(), any)) {
      return any.port;
    }
  }
  throw std::runtime_error("no free port");
}

Endpoint Socket::local() const {
  Address address;
  checked(::getsockname(fd(), address.raw(), &address.size), "getsockname");
  return address.endpoint();
}

TcpStream::TcpStream(base::Descriptor connected) : Socket(std::move(connected)) {
  switch_on(fd(), IPPROTO_TCP, TCP_NODELAY);
}

TcpStream TcpStream::connect(const Endpoint& peer) {
  base::Descriptor fd = open_socket(SOCK_STREAM);
  Address address(peer);
  checked(::connect(fd.get(), address.raw(), address.size), "connect");
  return TcpStream(std::move(fd));
}

bool TcpStream::send(const Bytes& bytes) {
  for (std::size_t sent = 0; sent < bytes.size();) {
    const ssize_t n = ::send(fd(), bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && (errno == EPIPE || errno == ECONNRESET)) return false;
    sent += checked(n, "send");
  }
  return true;
}

Bytes TcpStream::receive(std::size_t size) {
  Bytes bytes;
  Bytes piece(std::min(size, kLargestRead));
  while (bytes.size() < size) {
    await(fd(), "bytes");
    const ssize_t n = ::recv(fd(), piece.data(), std::min(piece.size(), size - bytes.size()), 0);
    if (n == 0 || (n < 0 && errno == ECONNRESET)) break;
    bytes.insert(bytes.end(), piece.begin(), piece.begin() + checked(n, "recv"));
  }
  return bytes;
}

TcpListener::TcpListener(const Endpoint& where) : Socket(open_socket(SOCK_STREAM)) {
  switch_on(fd(), SOL_SOCKET, SO_REUSEADDR);
  checked(bind_to(fd(), where) ? ::listen(fd(), SOMAXCONN) : -1, "listen");
}

TcpStream TcpListener::accept() {
  await(fd(), "a connection");
  return TcpStream(
      base::Descriptor(checked(::accept4(fd(), nullptr, nullptr, SOCK_CLOEXEC), "accept")));
}

UdpSocket::UdpSocket(const Endpoint& where) : Socket(open_socket(SOCK_DGRAM)) {
  checked(bind_to(fd(), where) ? 0 : -1, "bind");
}

void UdpSocket::send(const Bytes& bytes, const Endpoint& to) {
  Address address(to);
  checked(::sendto(fd(), bytes.data(), bytes.size(), 0, address.raw(), address.size), "sendto");
}

std::optional<UdpSocket::Datagram> UdpSocket::receive(Duration limit) {
  if (!readable(fd(), limit)) return std::nullopt;
  Bytes bytes(kLargestRead);
  Address sender;
  bytes.resize(checked(::recvfrom(fd(), bytes.data(), bytes.size(), 0, sender.raw(), &sender.size),
                       "recvfrom"));
  return Datagram{std::move(bytes), sender.endpoint()};
}

}  // namespace test
