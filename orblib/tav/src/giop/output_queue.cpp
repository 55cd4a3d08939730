#include "orblib/tav/src/giop/output_queue.h"

#include "orblib/tav/src/transport/connection.h"

namespace tav {

void OutputQueue::push(CORBA_MarshalOutBuffer* buffer, std::size_t written) {
  _messages.push_back({CORBA_MarshalOutBuffer::_duplicate(buffer), written});
  _size += buffer->length() - written;
}

void OutputQueue::write_to(TAVConnection& transport) {
  while (!_messages.empty()) {
    Message& first = _messages.front();
    const std::size_t left = first.buffer->length() - first.written;
    const std::size_t taken = transport.write_some(first.buffer->buffer() + first.written, left);
    first.written += taken;
    _size -= taken;
    // A socket that took less is full, and another write would only be refused.
    if (taken < left) return;
    _messages.pop_front();
  }
}

void OutputQueue::clear() {
  _messages.clear();
  _size = 0;
}

}  // namespace tav
