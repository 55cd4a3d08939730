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
  make_room(length - written);
}

/// Keeps what the process's queues hold, beside the `spared` bytes just queued here, within their
/// bound, by closing the connection that holds the most until it fits. A peer that reads takes its
/// replies as they come, so one that does not is the first to go.
void TAVGIOPConn::make_room(std::size_t spared) {
  const std::size_t most = tav::OutputQueue::most_held();
  while (most != 0 && tav::OutputQueue::held_in_process() - spared > most) {
    TAVGIOPConn* const fullest = tav::OutputQueue::fullest(_output, spared);
    if (!fullest) return;
    fullest->cut_off();
    if (fullest == this) return;
  }
}

/// Ends the stream and gives up what waits to be written. The server may be busy further up the
/// stack, so the connection stays, broken, until the server finds the end.
void TAVGIOPConn::cut_off() {
  _transport->break_off();
  lose_output();
}

int TAVGIOPConn::outputReady(int) {
  try {
    _output.write_to(*_transport);
  } catch (const CORBA_COMM_FAILURE&) {
    // The transport is closed now.
    lose_output();
    return 0;
  }
  follow_queue();
  return 0;
}

/// Gives up what is queued on a broken transport, and has the reader of input find the end.
void TAVGIOPConn::lose_output() {
  _output.clear();
  follow_queue();
  if (_dispatcher) _dispatcher->setReady(_linked_fd, dpDispatcher::ReadMask);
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
