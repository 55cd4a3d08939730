/*
 * Keeps the unwritten output of each connection and the process-wide totals in step. push adds a
 * message, write_to hands bytes to the transport and drops a message once it is written whole, and
 * clear gives up the rest; each changes the queue's size and the shared sum by the same amount.
 * The shared list of non-empty queues is what fullest_stalled searches.
 */
#include "orblib/tav/src/giop/output_queue.h"

#include <algorithm>

#include "orblib/tav/src/transport/connection.h"

namespace tav {

TAVGIOPConn* OutputQueue::fullest_stalled(Clock::time_point now, const OutputQueue* sparing,
                                          std::size_t spared) {
  const OutputQueue* found = nullptr;
  std::size_t most = 0;
  for (const OutputQueue* queue : _holders) {
    const std::size_t held = queue->_size - (queue == sparing ? unwritten(sparing, spared) : 0);
    // The strict comparison passes over a queue that holds nothing beyond its spared bytes: with
    // 300 bytes queued and 200 spared, 100 count.
    if (held > most && queue->has_stalled(now)) {
      most = held;
      found = queue;
    }
  }
  return found ? &found->_owner : nullptr;
}

void OutputQueue::push(CORBA_MarshalOutBuffer* buffer, std::size_t written) {
  const bool first = _messages.empty();
  // Room in the list first, so that a queue is listed exactly while it holds a message.
  if (first && _holders.size() == _holders.capacity()) {
    _holders.reserve(std::max<std::size_t>(8, 2 * _holders.size()));
  }
  _messages.push_back({CORBA_MarshalOutBuffer::_duplicate(buffer), written});
  if (first) {
    _holders.push_back(this);
    // The stall clock starts with the first message; an old mark would make a queue that was long
    // empty look stalled at once.
    _progress_mark = Clock::now();
    _taken_since_mark = 0;
  }
  const std::size_t left = buffer->length() - written;
  _size += left;
  _held_in_process += left;
}

void OutputQueue::write_to(TAVConnection& transport) {
  while (!_messages.empty()) {
    Message& first = _messages.front();
    const std::size_t left = first.buffer->length() - first.written;
    const std::size_t taken = transport.write_some(first.buffer->buffer() + first.written, left);
    // Counted only after the write returns, so a transport that raises leaves the totals as they
    // were. If 60 of 100 bytes are taken, the message stays in front and the next call resumes at
    // byte 60.
    first.written += taken;
    _size -= taken;
    _held_in_process -= taken;
    count_progress(taken);
    // A socket that took less is full, and another write would only be refused.
    if (taken < left) return;
    _messages.pop_front();
  }
  leave_holders();
}

void OutputQueue::count_progress(std::size_t taken) {
  _taken_since_mark += taken;
  if (_taken_since_mark < kUsefulProgress) return;
  // The surplus is not carried over: 40 KiB and then 30 KiB pass the 64 KiB mark, and counting
  // restarts from zero.
  _progress_mark = Clock::now();
  _taken_since_mark = 0;
}

void OutputQueue::clear() {
  if (_messages.empty()) return;
  _messages.clear();
  // Must come before _size is zeroed, since _size is this queue's share of the sum.
  _held_in_process -= _size;
  _size = 0;
  leave_holders();
}

void OutputQueue::leave_holders() {
  const auto found = std::find(_holders.begin(), _holders.end(), this);
  // write_to also ends here for a queue that was empty from the start and so is not listed.
  if (found == _holders.end()) return;
  *found = _holders.back();
  _holders.pop_back();
}

}  // namespace tav
