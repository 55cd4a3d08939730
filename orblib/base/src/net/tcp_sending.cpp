// Writing and queueing the frames of a TCP object stream.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <utility>

#include "orblib/base/src/net/tcp_stream.h"

struct KStcpstream::QueuedFrame {
  std::unique_ptr<KSipcbuf> buffer = std::make_unique<KSipcbuf>(kDefaultBufferSize, 0);
  /// The classes that it names. They get their numbers only when its turn has come.
  KSostream::ClassList named;
};

namespace {

/// Acts, and can fail, only the first time.
bool ignore_broken_pipes() {
  static bool tried = false;
  if (std::exchange(tried, true)) return true;
  struct sigaction action {};
  action.sa_handler = SIG_IGN;
  return ::sigaction(SIGPIPE, &action, nullptr) == 0;
}

}  // namespace

int KStcpstream::send(const KSTransObject& object, unsigned char priority) {
  if (!is_open()) return report(kNotOpen, "KStcpstream::send: File not open");
  if (has_backlog()) return enqueue(object, priority);
  write_frame(*_write_buffer, [&object](KSostream& out) { out << &object; });
  return write_current_frame();
}

int KStcpstream::send() {
  if (!is_open()) return report(kNotOpen);
  if (!has_backlog()) return report(kNothingToSend);
  if (_write_pending && write_current_frame() != kOk) return status();
  while (const std::unique_ptr<QueuedFrame> frame = dequeue()) {
    _out->take_turn(frame->named);
    _write_buffer = std::move(frame->buffer);
    _out->buffer(_write_buffer.get());
    if (write_current_frame() != kOk) break;
  }
  return status();
}

int KStcpstream::enqueue(const KSTransObject& object, unsigned char priority) {
  if (_queue.size() >= _queue.capacity()) {
    return report(kQueueFull, "Cannot queue any more messages. Queue Full.");
  }
  auto frame = std::make_unique<QueuedFrame>();
  write_frame(*frame->buffer,
              [&](KSostream& out) { frame->named = out.write_out_of_turn(object); });
  _out->buffer(_write_buffer.get());
  _queue.add(frame.release(), priority);
  return send() == kWouldBlock ? report(kQueued, "Message is Queued.") : status();
}

std::unique_ptr<KStcpstream::QueuedFrame> KStcpstream::dequeue() {
  int emptiness = 0;
  return std::unique_ptr<QueuedFrame>(static_cast<QueuedFrame*>(_queue.remove(emptiness)));
}

void KStcpstream::drop_backlog() {
  while (_queue.size() != 0) dequeue();
  _write_pending = false;
  _written = 0;
}

int KStcpstream::write_current_frame() {
  if (!ignore_broken_pipes()) syserror("KStcpstream::sigaction ");
  _write_pending = write_remaining_bytes() == kWouldBlock;
  if (!_write_pending) _written = 0;
  return status();
}

int KStcpstream::write_remaining_bytes() {
  const std::span<char> frame = _write_buffer->written();
  while (_written < frame.size()) {
    const ssize_t count = ::write(fd(), frame.data() + _written, frame.size() - _written);
    if (count > 0) {
      _written += count;
    } else if (count == 0) {
      return report(kBroken, "KStcpstream::send: Connection broken");
    } else if (errno == EAGAIN) {
      return report(kWouldBlock);
    } else if (errno == EPIPE || connection_lost()) {
      return report_errno(kBroken, "KStcpstream::send: Connection broken");
    } else if (errno != EINTR) {
      return report_errno(kSystemError, "KStcpstream::send: write");
    }
  }
  return report(kOk);
}
