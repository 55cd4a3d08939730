// Reading the frames of a TCP object stream, whole or in pieces.
#include <poll.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "orblib/base/src/net/tcp_stream.h"

/// What is said when the input ends or a read fails. The words differ with the stage of the frame.
struct KStcpstream::ReadMessages {
  const char* ended;
  const char* failed;
};

KSTransObject* KStcpstream::receive(int& status) {
  KSTransObject* object = receive();
  status = this->status();
  return object;
}

KSTransObject* KStcpstream::receive() {
  if (read_frame() != kOk) return nullptr;
  KSTransObject* object = read_frame_object();
  forget_frame();
  report(object ? kOk : kBadFrame);
  return object;
}

void KStcpstream::forget_frame() {
  _read_buffer.reset_read();
  _body_size.reset();
}

int KStcpstream::read_frame() {
  constexpr const char* kEnded = "KStcpstream::receive: Connection broken";
  constexpr ReadMessages kLength{kEnded, "KStcpstream::receive: read"};
  constexpr ReadMessages kRestOfLength{"KStcpstream::receive:Connection broken", kLength.failed};
  constexpr ReadMessages kBody{kEnded, "KStcpstream::receive: read "};
  constexpr ReadMessages kRestOfBody{kEnded, "KStcpstream::_finishReadIntoBuffer: read "};

  if (!is_open()) return report(kNotOpen);
  if (_body_size) return fill_read_buffer(*_body_size, kRestOfBody);
  if (fill_read_buffer(kLengthSize, frame_begun() ? kRestOfLength : kLength) != kOk) {
    return status();
  }
  int length = 0;
  *_in >> length;
  _read_buffer.reset_read();
  _body_size = std::max<int>(length, kLengthSize) - kLengthSize;
  return fill_read_buffer(*_body_size, kBody);
}

int KStcpstream::fill_read_buffer(std::size_t size, const ReadMessages& messages) {
  while (_read_buffer.unread().size() < size) {
    const std::size_t have = _read_buffer.unread().size();
    // The size is only the peer's word, so the buffer grows no faster than bytes arrive.
    const std::size_t next_size = std::min(size, 2 * have + kDefaultBufferSize);
    if (_read_buffer.read_space().empty() &&
        !_read_buffer.expand_read(static_cast<int>(next_size))) {
      return report_errno(kSystemError, "KStcpstream::receive: Memory alloc");
    }
    const std::span<char> space = _read_buffer.read_space();
    const ssize_t count = ::read(fd(), space.data(), std::min(space.size(), size - have));
    if (count == 0) return report(kBroken, messages.ended);
    if (count < 0) {
      if (errno == EAGAIN && frame_begun()) return report(kPartlyRead);
      if (errno == EAGAIN) return report(kNoData, "KStcpstream::receive: No data to read");
      if (connection_lost()) return report(kBroken, "KStcpstream::recive: Connection broken");
      return report_errno(kSystemError, messages.failed);
    }
    _read_buffer.received(count);
  }
  return report(kOk);
}

KSTransObject* KStcpstream::waitForObject(int& status, long seconds) {
  const auto read_clock = [this](timeval& time) {
    const bool known = ::gettimeofday(&time, nullptr) == 0;
    if (!known) report_errno(kSystemError, "KStcpstream::gettimeofday: ");
    return known;
  };

  timeval start{};
  if (seconds != kNoLimit) read_clock(start);
  KSTransObject* object = nullptr;
  for (long left = seconds; wait_for_input(left) == kOk;) {
    object = receive();
    if (this->status() != kPartlyRead) break;
    if (seconds == kNoLimit) continue;

    timeval now{};
    if (!read_clock(now)) break;
    left = seconds - (now.tv_sec - start.tv_sec);
    if (left < 0) {
      report(kTimedOut);
      break;
    }
  }
  status = this->status();
  return object;
}

int KStcpstream::wait_for_input(long seconds) {
  constexpr long kMilliseconds = 1000;
  if (!is_open()) return report(kNotOpen);
  const long limit =
      seconds == kNoLimit ? -1 : std::clamp(seconds, 0L, INT_MAX / kMilliseconds) * kMilliseconds;
  pollfd input{fd(), POLLIN, 0};
  const int ready = ::poll(&input, 1, static_cast<int>(limit));
  if (ready < 0 || (input.revents & POLLNVAL)) return report(kSystemError);
  return report(ready == 0 ? kTimedOut : kOk);
}
