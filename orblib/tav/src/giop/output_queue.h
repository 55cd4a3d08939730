#pragma once

#include <cstddef>
#include <deque>
#include <vector>

#include "orblib/CORBA/src/cdr/out_buffer.h"

class TAVConnection;
class TAVGIOPConn;

namespace tav {

/// The messages of one connection that its socket has not yet taken, in the order they were sent.
/// It holds a reference to each message's buffer instead of a copy of its bytes. The queues of the
/// whole process are counted together, so that what they hold can be bounded.
class OutputQueue {
 public:
  /// What the queues of the process may hold, beside the message just queued, unless changed.
  static constexpr std::size_t kDefaultMostHeld = std::size_t{256} << 20;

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

  /// The connection whose queue holds the most, not counting the last `spared` bytes of
  /// `sparing`; null when none holds anything else.
  static TAVGIOPConn* fullest(const OutputQueue& sparing, std::size_t spared);

  /// Queues the bytes of `buffer` from `written` on, and takes a reference to it. Nobody may change
  /// the buffer afterwards.
  void push(CORBA_MarshalOutBuffer* buffer, std::size_t written);

  /// Writes what the transport takes without waiting. Raises what the transport raises.
  void write_to(TAVConnection& transport);

  /// Gives up every message.
  void clear();

 private:
  struct Message {
    CORBA_MarshalOutBuffer_var buffer;
    std::size_t written;
  };

  void leave_holders();

  TAVGIOPConn& _owner;
  std::deque<Message> _messages;
  std::size_t _size = 0;

  static inline std::size_t _held_in_process = 0;
  static inline std::size_t _most_held = kDefaultMostHeld;
  // The queues that hold a message.
  static inline std::vector<OutputQueue*> _holders;
};

}  // namespace tav
