#pragma once

#include <cstddef>
#include <deque>

#include "orblib/CORBA/src/cdr/out_buffer.h"

class TAVConnection;

namespace tav {

/// The messages of one connection that its socket has not yet taken, in the order they were sent.
/// It holds a reference to each message's buffer instead of a copy of its bytes.
class OutputQueue {
 public:
  bool empty() const { return _messages.empty(); }

  /// The bytes still to be written.
  std::size_t size() const { return _size; }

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

  std::deque<Message> _messages;
  std::size_t _size = 0;
};

}  // namespace tav
