#pragma once

#include <netinet/in.h>

#include <cstddef>
#include <memory>
#include <span>

#include "orblib/base/src/process/descriptor.h"
#include "orblib/base/src/streams/ipc_stream.h"

namespace base {

/// What the UDP and TCP object streams share: a socket, a status, and the frame, which is its own
/// total length as a 32-bit number and then one object in the binary encoding.
class ObjectSocket {
 public:
  virtual ~ObjectSocket();

  /// -1 when the stream is closed.
  int fd() const { return _socket.get(); }
  bool is_open() const { return static_cast<bool>(_socket); }
  int port() const { return _port; }

  /// The code of the last operation: 0, or one of the derived class's `Status` values.
  int status() const { return _status; }

  /// Whether failures are also described on standard error. Off at first.
  void messages(int on) { _messages = on != 0; }
  void error(const char* text) const;
  void syserror(const char* text) const;

  /// Takes over two streams made with `new`, and deletes the present ones.
  void useStream(KSipcstream& in, KSipcstream& out);

 protected:
  static constexpr std::size_t kLengthSize = 4;

  /// Takes over the streams, as `useStream` does.
  ObjectSocket(KSipcstream& in, KSipcstream& out, int buffer_size);

  /// Each records a status and gives it back; the last two after their message.
  int report(int status) { return _status = status; }
  int report(int status, const char* text);
  int report_errno(int status, const char* text);

  /// Makes a frame in `buffer`, with the object that `write_object` gives to the write stream.
  template <class WriteObject>
  void write_frame(KSipcbuf& buffer, WriteObject write_object) {
    buffer.reset_write();
    _out->buffer(&buffer);
    *_out << 0;
    write_object(*_out);
    store_length(buffer.written());
  }

  /// The object of the frame in the read buffer. Null when it is null, cut short or refused.
  KSTransObject* read_frame_object();

  /// Linux lets go of the descriptor even when this gives false.
  bool close_socket();

  static bool set_blocking(int fd, bool on);
  static bool set_option(int fd, int option, int value);
  static bool bind_to(int fd, const sockaddr_in& address);
  static int bound_port(int fd);

  std::unique_ptr<KSipcstream> _in;
  std::unique_ptr<KSipcstream> _out;
  KSipcbuf _read_buffer;
  std::unique_ptr<KSipcbuf> _write_buffer;
  Descriptor _socket;
  int _port = 0;

 private:
  static void store_length(std::span<char> frame);

  int _status = 0;
  bool _messages = false;
};

}  // namespace base
