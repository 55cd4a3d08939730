/*
 * Turns an object into one length-prefixed frame and sends it as one datagram, and turns a
 * received datagram back into an object. A send checks the socket and the peer, has make_frame
 * fill the write buffer, and then send_frame passes that buffer to the system; a receive fills the
 * read buffer, checks the length and only then decodes. Class tables are cleared for each frame in
 * both directions, so a lost or reordered datagram does not affect how the next is read. Sending
 * needs a successful bind first, and results are kept as the stream's status.
 */
#include "orblib/base/src/net/udp_stream.h"

#include <arpa/inet.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "orblib/base/src/process/host.h"

int KSudpstream::bind(int port, const char* localAddr) {
  if (is_open()) return report(kAlreadyOpen, "KSudpstream::bind: File already open");
  // INADDR_NONE is what inet_addr gives for unreadable text, but it is also the value of the
  // all-ones address, so that one binds to any address too.
  const in_addr_t quad = localAddr ? ::inet_addr(localAddr) : INADDR_NONE;
  const DSAddr local(port, quad == INADDR_NONE ? INADDR_ANY : quad);

  // Held in a local until every checked step has succeeded, so a failure leaves _socket and _port
  // as they were and bind can be tried again.
  base::Descriptor socket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  if (!socket) return report_errno(kSystemError, "KSudpstream: socket");
  if (!bind_to(socket.get(), local.socket_address())) {
    return report_errno(kSystemError, "KSudpstream::listen: bind");
  }
  // Without this option the system refuses to send to a broadcast address.
  set_option(socket.get(), SO_BROADCAST, 1);
  if (!set_blocking(socket.get(), _blocking)) {
    return report_errno(kSystemError, "KSudpstream::listen: fcntl");
  }
  _port = bound_port(socket.get());
  _socket = std::move(socket);
  return report(kOk);
}

int KSudpstream::close() {
  if (!is_open()) return report(kNotOpen, "KSudpstream::close: File not open");
  // Forgotten before the socket is closed, so the peer is gone even when closing fails. The
  // interface table is kept and serves again after another bind.
  _peer.reset();
  return close_socket() ? report(kOk) : report_errno(kSystemError, "KSudpstream::close: close");
}

void KSudpstream::blocking(int on) {
  _blocking = on != 0;
  if (is_open()) set_blocking(fd(), _blocking);
}

std::optional<sockaddr_in> KSudpstream::resolve(const char* host, int port) {
  if (const auto address = base::resolve_host(host)) return DSAddr(port, *address).socket_address();
  // A std::string must not be built from a null pointer, so a null host is reported as an empty
  // name.
  const std::string name = host ? host : "";
  report(kNoHost, ("KSudpstream::connect: No host (" + name + ")").c_str());
  return std::nullopt;
}

int KSudpstream::connect(const char* host, int port) {
  const std::optional<sockaddr_in> peer = resolve(host, port);
  return peer ? connect(&*peer) : status();
}

int KSudpstream::connect(const sockaddr_in* peer) {
  if (!is_open()) return report(kNotOpen, "KSudpstream::connect: File not open");
  _peer = *peer;
  return report(kOk);
}

int KSudpstream::send(const KSTransObject& object) {
  if (!is_open()) return report(kNotOpen, "KSudpstream::send: File not open");
  if (!_peer) return report(kNoPeer, "KSudpstream::send: Stream is not connected");
  return make_frame(object) == kOk ? send_frame(*_peer) : status();
}

int KSudpstream::send(const char* host, int port, const KSTransObject& object) {
  if (!is_open()) return report(kNotOpen, "KSudpstream::send: File not open");
  const std::optional<sockaddr_in> to = resolve(host, port);
  return to ? send(&*to, object) : status();
}

int KSudpstream::send(const sockaddr_in* to, const KSTransObject& object) {
  if (!is_open()) return report(kNotOpen, "KSudpstream::send: File not open");
  if (_peer) return report(kHasPeer, "KSudpstream::send: Stream is connected");
  return make_frame(object) == kOk ? send_frame(*to) : status();
}

int KSudpstream::make_frame(const KSTransObject& object) {
  _out->clearClassTables();
  write_frame(*_write_buffer, [&object](KSostream& out) { out << &object; });
  const int size = static_cast<int>(_write_buffer->written().size());
  if (size <= kMaxDatagram) return report(kOk);
  // An override of overflow may leave any status behind, so kTooLarge is reported after it. A
  // frame of 8192 bytes still passes; one of 8193 ends here.
  overflow(size);
  return report(kTooLarge);
}

int KSudpstream::send_frame(const sockaddr_in& to) {
  const std::span<char> frame = _write_buffer->written();
  const ssize_t sent = ::sendto(fd(), frame.data(), frame.size(), 0,
                                reinterpret_cast<const sockaddr*>(&to), sizeof to);
  if (sent < 0 && errno == ECONNREFUSED && _peer) {
    return report(kRefused, "KSudpstream::send: Connection broken");
  }
  if (sent < 0) return report_errno(kSystemError, "KSudpstream::send: write");
  if (sent < std::ssize(frame)) {
    return report(kBadFrame, "KSudpstream::send: Unable to write out the Object");
  }
  return report(kOk);
}

KSTransObject* KSudpstream::receive(int& status, sockaddr_in* from) {
  KSTransObject* object = receive(from);
  status = this->status();
  return object;
}

KSTransObject* KSudpstream::receive(sockaddr_in* from) {
  if (receive_frame(from) != kOk) return nullptr;
  _in->clearClassTables();
  KSTransObject* object = read_frame_object();
  if (_in->failed()) underflow();
  // Reported last, so that the final status depends on the object alone, whatever an override of
  // underflow has done.
  report(object ? kOk : kBadFrame);
  return object;
}

int KSudpstream::receive_frame(sockaddr_in* from) {
  _read_buffer.reset_read();
  const std::span<char> space = _read_buffer.read_space();
  socklen_t from_size = sizeof *from;
  // With MSG_TRUNC the result is the size of the whole datagram, even when it was cut.
  const ssize_t size = ::recvfrom(fd(), space.data(), space.size(), MSG_TRUNC,
                                  reinterpret_cast<sockaddr*>(from), from ? &from_size : nullptr);
  if (size < 0) {
    if (errno == EAGAIN) return report(kNoData, "KSudpstream::receive No data available to read");
    if (errno == ECONNREFUSED) return report(kRefused, "KSudpstream::receive: Connection broken");
    return report_errno(kSystemError, "KSudpstream::receive: recvfrom");
  }
  // Only bytes that were really stored may be counted. If a datagram of 9000 bytes meets a space
  // of 8192, size is 9000 but 8192 are taken in, and the check below then refuses the frame.
  _read_buffer.received(std::min<std::size_t>(size, space.size()));

  // The length counts the whole datagram, itself included. Starting from -1, which no size equals,
  // keeps a length that was not read from matching.
  int length = -1;
  *_in >> length;
  if (length != size || size > kMaxDatagram) {
    return report(kBadFrame, "KSudpstream::receive: Object length mismatch");
  }
  return report(kOk);
}

int KSudpstream::overflow(int /*size*/) {
  report(kTooLarge, "UDPstrm::overflow: Object does not fit in UDP packet.");
  return -1;
}

int KSudpstream::underflow() {
  error("KSudpstream::underflow: Inconsistent class definitions");
  return -1;
}
