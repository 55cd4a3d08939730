// Making and ending the connections of a TCP object stream.
#include "orblib/base/src/net/tcp_stream.h"

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>

#include "orblib/base/src/net/address.h"
#include "orblib/base/src/process/host.h"

namespace {

constexpr int kListenBacklog = 5;

base::Descriptor make_socket() {
  return base::Descriptor(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
}

}  // namespace

KStcpstream::KStcpstream(KSipcstream& in, KSipcstream& out, int bufferSize, int maxQueue)
    : ObjectSocket(in, out, bufferSize), _queue(std::max(maxQueue, 0)) {}

KStcpstream::~KStcpstream() { drop_backlog(); }

void KStcpstream::maxQueueSize(int n) { _queue.capacity(std::max(n, 0)); }

bool KStcpstream::connection_lost() {
  return errno == ENETDOWN || errno == ENETRESET || errno == ENOTCONN || errno == ECONNABORTED ||
         errno == ECONNRESET;
}

void KStcpstream::adopt(base::Descriptor socket, int port, const char* linger_complaint) {
  _socket = std::move(socket);
  _port = port;
  const linger off{};
  if (::setsockopt(fd(), SOL_SOCKET, SO_LINGER, &off, sizeof off) < 0) syserror(linger_complaint);
}

int KStcpstream::listen(int port, const char* host) {
  if (is_open()) return report(kAlreadyOpen, "KStcpstream::listen: File in use");
  const DSAddr local = host ? DSAddr(port, host) : DSAddr(port, INADDR_ANY);

  base::Descriptor socket = make_socket();
  if (!socket) return report_errno(kSystemError, "KStcpstream::listen: socket");
  // A name that does not resolve gives the broadcast address. Linux would listen there, unheard.
  errno = EADDRNOTAVAIL;
  if (local.address() == INADDR_NONE || !bind_to(socket.get(), local.socket_address())) {
    return report_errno(kSystemError, "KStcpstream::listen: bind");
  }
  if (::listen(socket.get(), kListenBacklog) < 0) {
    return report_errno(kSystemError, "KStcpstream::listen: listen");
  }
  if (!set_blocking(socket.get(), _blocking)) {
    return report_errno(kSystemError, "KStcpstream::listen: fcntl");
  }
  const std::optional<std::string> own_name = base::own_host_name();
  if (!own_name) return report_errno(kSystemError, "KStcpstream::listen: Error gethostname");

  _host_name = *own_name;
  const int chosen_port = bound_port(socket.get());
  adopt(std::move(socket), chosen_port, "KStcpstream::listen: setsockopt-linger");
  return report(kOk);
}

int KStcpstream::accept(int& fd) {
  if (!is_open()) return report(kNotOpen, "KStcpstream::accept: File not open");
  const int accepted = ::accept(_socket.get(), nullptr, nullptr);
  if (accepted < 0) return report_errno(kSystemError, "KStcpstream::accept: accept");
  fd = accepted;
  return report(kOk);
}

KStcpstream* KStcpstream::acceptConnection() {
  auto stream = std::make_unique<KStcpstream>();
  int accepted = -1;
  if (accept(accepted) != kOk) return nullptr;
  stream->attach(accepted);
  return stream.release();
}

int KStcpstream::connect(const char* host, int port) {
  if (is_open()) return report(kAlreadyOpen, "KStcpstream::connect: File in use");
  const std::string name = host ? host : "";
  const std::optional<std::uint32_t> address = base::resolve_host(host);
  if (!address) return report(kNoHost, ("KStcpstream::connect: No host (" + name + ")").c_str());
  _host_name = name.substr(0, base::kMaxHostName);
  return connect(*address, port);
}

int KStcpstream::connect(unsigned int address, int port) {
  if (is_open()) return report(kAlreadyOpen, "KStcpstream::connect: File in use");
  base::Descriptor socket = make_socket();
  if (!socket) return report_errno(kSystemError, "KStcpstream::connect: socket");
  const sockaddr_in peer = DSAddr(port, address).socket_address();
  if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&peer), sizeof peer) < 0) {
    return report_errno(kSystemError, "KStcpstream::connect: connect");
  }
  if (!set_blocking(socket.get(), _blocking)) {
    return report_errno(kSystemError, "KStcpstream::connect: fcntl");
  }
  adopt(std::move(socket), port, "KStcpstream::connect: setsockopt-linger");
  if (!set_option(fd(), SO_KEEPALIVE, 1)) {
    return report_errno(kSystemError, "KStcpstream::connect: setsockopt-keepalive");
  }
  return report(kOk);
}

int KStcpstream::attach(int fd) {
  if (is_open()) return report(kAlreadyOpen, "KStcpstream::attach: File in use");
  if (fd < 0) return report(kBadDescriptor, "KStcpstream::attach: Invalid file");
  if (!_blocking && !set_blocking(fd, false)) {
    return report_errno(kSystemError, "KStcpstream::attach: fnctl");
  }
  _host_name.clear();
  adopt(base::Descriptor(fd), 0, "KStcpstream::attach: setsockopt-linger");
  return report(kOk);
}

int KStcpstream::close() {
  if (!is_open()) return report(kNotOpen, "KStcpstream::close: File not open");
  for (KSipcstream* stream : {_in.get(), _out.get()}) {
    stream->clearClassTables();
    stream->clearObjectTables();
  }
  drop_backlog();
  forget_frame();
  return close_socket() ? report(kOk) : report_errno(kSystemError, "KStcpstream::close: close");
}

void KStcpstream::blocking(int on) {
  _blocking = on != 0;
  if (!is_open()) return;
  if (!set_blocking(fd(), _blocking)) {
    report_errno(kSystemError, "KStcpstream::blocking ");
    return;
  }
  report(kOk);
  if (_blocking && has_backlog()) send();
}
