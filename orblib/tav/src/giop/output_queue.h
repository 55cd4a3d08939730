#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <deque>
#include <vector>

#include "orblib/CORBA/src/cdr/out_buffer.h"

class TAVConnection;
class TAVGIOPConn;

namespace tav {

/// The messages of one connection that its socket has not yet taken, in the order they were sent.
/// It holds a reference to each message's buffer instead of a copy of its bytes. The queues of the
/// whole process are counted together, so that what they hold can be bounded, and each tells
/// whether its peer takes what it holds.
class OutputQueue {
 public:
  using Clock = std::chrono::steady_clock;

  /// What the queues of the process may hold, beside the message just queued, unless changed.
  static constexpr std::size_t kDefaultMostHeld = std::size_t{256} << 20;

  /// A queue drains while its socket takes this much within `kStallTime`: 16 KiB a second, far
  /// below a link of 1 Mbit/s. One that takes less has stalled, and is the first to give way.
  static constexpr std::size_t kUsefulProgress = std::size_t{64} << 10;
  static constexpr Clock::duration kStallTime = std::chrono::seconds(4);

  explicit OutputQueue(TAVGIOPConn& owner) : _owner(owner) {}
  OutputQueue(const OutputQueue&) = delete;
  OutputQueue& operator=(const OutputQueue&) = delete;
  ~OutputQueue() { clear(); }

  bool empty() const { return _messages.empty(); }

  /// The bytes still to be written.
  std::size_t size() const { return _size; }

  /// The bytes still to be written by every queue of the process.
  static std::size_t held_in_process() { return _held_in_process; }

  /// The bound on `held_in_process`, beside the message just queued; 0 means none. The queues do
  /// not keep to it by themselves.
  static std::size_t most_held() { return _most_held; }
  static void most_held(std::size_t limit) { _most_held = limit; }

  /// Whether the queues hold more than the bound, not counting what is still queued of the last
  /// `spared` bytes that `sparing` queued: the socket may have taken some of them since.
  static bool past_bound(const OutputQueue* sparing = nullptr, std::size_t spared = 0) {
    return _most_held != 0 && _held_in_process - unwritten(sparing, spared) > _most_held;
  }

  /// Of the queues that have stalled by `now`, the connection of the one that holds the most, not
  /// counting what is still queued of the last `spared` bytes of `sparing`; null when none has.
  static TAVGIOPConn* fullest_stalled(Clock::time_point now, const OutputQueue* sparing = nullptr,
                                      std::size_t spared = 0);

  /// Queues the bytes of `buffer` from `written` on, and takes a reference to it. Nobody may change
  /// the buffer afterwards. When it raises, for want of memory, nothing has changed.
  void push(CORBA_MarshalOutBuffer* buffer, std::size_t written);

  /// Whether the socket has taken less than `kUsefulProgress` in the `kStallTime` up to `now`.
  bool has_stalled(Clock::time_point now) const { return now - _progress_mark >= kStallTime; }

  /// Writes what the transport takes without waiting. Raises what the transport raises.
  void write_to(TAVConnection& transport);

  /// Gives up every message.
  void clear();

 private:
  struct Message {
    CORBA_MarshalOutBuffer_var buffer;
    std::size_t written;
  };

  /// What `sparing` still holds of the last `spared` bytes that it queued, which are written last.
  static std::size_t unwritten(const OutputQueue* sparing, std::size_t spared) {
    return sparing ? std::min(spared, sparing->_size) : 0;
  }

  void count_progress(std::size_t taken);
  void leave_holders();

  TAVGIOPConn& _owner;
  std::deque<Message> _messages;
  std::size_t _size = 0;
  // Since when the socket has taken less than `kUsefulProgress`, and how much.
  Clock::time_point _progress_mark{};
  std::size_t _taken_since_mark = 0;

  static inline std::size_t _held_in_process = 0;
  static inline std::size_t _most_held = kDefaultMostHeld;
  // The queues that hold a message.
  static inline std::vector<OutputQueue*> _holders;
};

}  // namespace tav
