// How an accepted connection sends without ever waiting for its peer.
#include "orblib/CORBA/src/exceptions/system_exceptions.h"
#include "orblib/dispatch/src/dispatcher.h"
#include "orblib/tav/src/giop/connection.h"

void TAVGIOPConn::post(CORBA_MarshalOutBuffer* buffer) {
  const std::size_t length = buffer->length();
  // A message behind others waits its turn, or the peer would get their bytes mixed.
  const std::size_t written =
      _output.empty() ? _transport->write_some(buffer->buffer(), length) : 0;
  if (written == length) return;
  _output.push(buffer, written);
  follow_queue();
}

int TAVGIOPConn::outputReady(int) {
  try {
    _output.write_to(*_transport);
  } catch (const CORBA_COMM_FAILURE&) {
    // The transport is closed now, and the reader of input hears of it at its next read.
    _output.clear();
    follow_queue();
    if (_dispatcher) _dispatcher->setReady(_linked_fd, dpDispatcher::ReadMask);
    return 0;
  }
  follow_queue();
  return 0;
}

/// Has the dispatcher write while anything is queued, and read only while little is: a peer that
/// does not take its replies then holds up no one but itself.
void TAVGIOPConn::follow_queue() {
  if (!_dispatcher) return;
  if (_output.empty()) {
    _dispatcher->unlink(_linked_fd, dpDispatcher::WriteMask);
  } else {
    _dispatcher->link(_linked_fd, dpDispatcher::WriteMask, this);
  }

  const bool hold = _output.size() > kMostQueued;
  if (hold == _input_held) return;
  _input_held = hold;
  if (hold) {
    _dispatcher->unlink(_linked_fd, dpDispatcher::ReadMask);
  } else if (_input_handler) {
    _dispatcher->link(_linked_fd, dpDispatcher::ReadMask, _input_handler);
    announce_pending();
  }
}
