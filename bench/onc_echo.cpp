#include "bench/onc_echo.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <rpc/rpc.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdarg>
#include <stdexcept>
#include <utility>

#include "orblib/tav/src/transport/socket.h"
#include "tests/support/sockets.h"

namespace bench {
namespace {

// A program number from the range that is left to local use.
constexpr rpcprog_t kProgram = 0x20000099;
constexpr rpcvers_t kVersion = 1;
constexpr rpcproc_t kEcho = 1;
constexpr timeval kPatience{25, 0};
// The pieces in which the library sends and receives a record: the size at which it does best
// here. Its default, 64 KiB, takes a third longer for a large value, and 4000 bytes four times.
constexpr u_int kRecordSize = 256 << 10;

struct Opaque {
  u_int length = 0;
  char* bytes = nullptr;
};

// The library calls it with the value's address after the stream.
bool_t xdr_opaque_value(XDR* xdrs, ...) {
  std::va_list arguments;
  va_start(arguments, xdrs);
  auto* opaque = static_cast<Opaque*>(va_arg(arguments, void*));
  va_end(arguments);
  return xdr_bytes(xdrs, &opaque->bytes, &opaque->length, UINT_MAX);
}

void serve(svc_req* request, SVCXPRT* transport) {
  if (request->rq_proc != kEcho) {
    svcerr_noproc(transport);
    return;
  }
  Opaque value;
  if (!svc_getargs(transport, xdr_opaque_value, reinterpret_cast<char*>(&value))) {
    svcerr_decode(transport);
    return;
  }
  svc_sendreply(transport, xdr_opaque_value, reinterpret_cast<char*>(&value));
  svc_freeargs(transport, xdr_opaque_value, reinterpret_cast<char*>(&value));
}

/// The library writes a record in pieces of its send size, and the last would wait for the peer's
/// delayed acknowledgement behind the others: as a peer tuned for it would, it sends at once.
base::Descriptor without_delay(const test::TcpStream& stream) {
  tav::set_socket_option(stream.fd(), SOL_SOCKET, SO_KEEPALIVE, 1);
  tav::set_socket_option(stream.fd(), IPPROTO_TCP, TCP_NODELAY, 1);
  return base::Descriptor(::dup(stream.fd()));
}

[[noreturn]] void run_server(int fd) {
  SVCXPRT* transport = svc_fd_create(fd, kRecordSize, kRecordSize);
  // Protocol 0 keeps the port mapper out of it.
  if (!transport || !svc_register(transport, kProgram, kVersion, serve, 0)) ::_exit(1);
  svc_run();
  ::_exit(0);
}

}  // namespace

OncEcho::OncEcho(std::size_t size) : _message(size, 'x') {
  test::TcpListener listener;
  _socket = without_delay(test::TcpStream::connect(listener.port()));
  base::Descriptor far_end = without_delay(listener.accept());

  _child = ::fork();
  if (_child < 0) throw std::runtime_error("cannot start the ONC RPC echo");
  if (_child == 0) {
    _socket.reset();
    run_server(far_end.get());
  }
  far_end.reset();
  sockaddr_in peer{};
  socklen_t length = sizeof peer;
  ::getpeername(_socket.get(), reinterpret_cast<sockaddr*>(&peer), &length);
  const netbuf address{length, length, &peer};
  _client = clnt_vc_create(_socket.get(), &address, kProgram, kVersion, kRecordSize, kRecordSize);
  if (!_client) throw std::runtime_error("cannot make the ONC RPC client");
}

OncEcho::~OncEcho() {
  if (_client) clnt_destroy(_client);
  _socket.reset();
  ::kill(_child, SIGTERM);
  ::waitpid(_child, nullptr, 0);
}

void OncEcho::exchange() {
  Opaque sent{static_cast<u_int>(_message.size()), _message.data()};
  Opaque received;
  const clnt_stat status =
      clnt_call(_client, kEcho, xdr_opaque_value, reinterpret_cast<char*>(&sent), xdr_opaque_value,
                reinterpret_cast<char*>(&received), kPatience);
  const bool whole = status == RPC_SUCCESS && received.length == sent.length;
  clnt_freeres(_client, xdr_opaque_value, reinterpret_cast<char*>(&received));
  if (!whole) throw std::runtime_error("the ONC RPC echo broke off");
}

}  // namespace bench
