#include "orblib/tav/src/giop/output_queue.h"

#include <algorithm>

#include "orblib/tav/src/transport/connection.h"

namespace tav {

TAVGIOPConn* OutputQueue::fullest(const OutputQueue& sparing, std::size_t spared) {
  const OutputQueue* found = nullptr;
  std::size_t most = 0;
  for (const OutputQueue* queue : _holders) {
    const std::size_t held = queue->_size - (queue == &sparing ? spared : 0);
    if (held > most) {
      most = held;
      found = queue;
    }
  }
  return found ? &found->_owner : nullptr;
}

void OutputQueue::push(CORBA_MarshalOutBuffer* buffer, std::size_t written) {
  if (_messages.empty()) _holders.push_back(this);
  _messages.push_back({CORBA_MarshalOutBuffer::_duplicate(buffer), written});
  const std::size_t left = buffer->length() - written;
  _size += left;
  _held_in_process += left;
}

void OutputQueue::write_to(TAVConnection& transport) {
  while (!_messages.empty()) {
    Message& first = _messages.front();
    const std::size_t left = first.buffer->length() - first.written;
    const std::size_t taken = transport.write_some(first.buffer->buffer() + first.written, left);
    first.written += taken;
    _size -= taken;
    _held_in_process -= taken;
    // A socket that took less is full, and another write would only be refused.
    if (taken < left) return;
    _messages.pop_front();
  }
  leave_holders();
}

void OutputQueue::clear() {
  if (_messages.empty()) return;
  _messages.clear();
  _held_in_process -= _size;
  _size = 0;
  leave_holders();
}

void OutputQueue::leave_holders() {
  const auto found = std::find(_holders.begin(), _holders.end(), this);
  if (found == _holders.end()) return;
  *found = _holders.back();
  _holders.pop_back();
}

}  // namespace tav
