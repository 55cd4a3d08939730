#include "orblib/base/src/net/object_socket.h"

#include <fcntl.h>
#include <sys/socket.h>

#include <cstdio>
#include <iostream>

#include "orblib/base/src/streams/big_endian.h"

namespace base {

ObjectSocket::ObjectSocket(KSipcstream& in, KSipcstream& out, int buffer_size)
    : _read_buffer(0, buffer_size), _write_buffer(std::make_unique<KSipcbuf>(buffer_size, 0)) {
  useStream(in, out);
}

ObjectSocket::~ObjectSocket() = default;

void ObjectSocket::useStream(KSipcstream& in, KSipcstream& out) {
  if (_in.get() != &in) _in.reset(&in);
  if (_out.get() != &out) _out.reset(&out);
  _in->buffer(&_read_buffer);
  _out->buffer(_write_buffer.get());
}

void ObjectSocket::error(const char* text) const {
  if (_messages) std::cerr << "\n" << text << "\n" << std::flush;
}

void ObjectSocket::syserror(const char* text) const {
  if (_messages) std::perror(text);
}

int ObjectSocket::report(int status, const char* text) {
  error(text);
  return report(status);
}

int ObjectSocket::report_errno(int status, const char* text) {
  syserror(text);
  return report(status);
}

void ObjectSocket::store_length(std::span<char> frame) {
  if (frame.size() >= kLengthSize) store_big_endian(frame.data(), static_cast<int>(frame.size()));
}

KSTransObject* ObjectSocket::read_frame_object() {
  _in->clear_failure();
  _in->clearInObjTbl();
  std::unique_ptr<KSTransObject> object(_in->readTransObj());
  return _in->failed() ? nullptr : object.release();
}

bool ObjectSocket::close_socket() { return ::close(_socket.release()) == 0; }

bool ObjectSocket::set_blocking(int fd, bool on) {
  const int flags = ::fcntl(fd, F_GETFL);
  return flags >= 0 && ::fcntl(fd, F_SETFL, on ? flags & ~O_NONBLOCK : flags | O_NONBLOCK) == 0;
}

bool ObjectSocket::set_option(int fd, int option, int value) {
  return ::setsockopt(fd, SOL_SOCKET, option, &value, sizeof value) == 0;
}

bool ObjectSocket::bind_to(int fd, const sockaddr_in& address) {
  return ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

int ObjectSocket::bound_port(int fd) {
  sockaddr_in address{};
  socklen_t size = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  return ntohs(address.sin_port);
}

}  // namespace base
