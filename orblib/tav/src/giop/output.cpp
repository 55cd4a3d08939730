// How an accepted connection sends without ever waiting for its peer.
#include <new>

#include "orblib/CORBA/src/exceptions/system_exceptions.h"
#include "orblib/dispatch/src/dispatcher.h"
#include "orblib/tav/src/giop/connection.h"
#include "orblib/tav/src/giop/output_bound.h"

void TAVGIOPConn::post(CORBA_MarshalOutBuffer* buffer) {
  const std::size_t length = buffer->length();
  // A message behind others waits its turn, or the peer would get their bytes mixed.
  const std::size_t written =
      _output.empty() ? _transport->write_some(buffer->buffer(), length) : 0;
  if (written == length) return;
  try {
    _output.push(buffer, written);
  } catch (const std::bad_alloc&) {
    // The peer would wait for ever for the rest, or take the next message for it.
    cut_off();
    throw;
  }
  follow_queue();
  tav::OutputBound::instance().keep(_output, length - written);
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
  tav::OutputBound::instance().check_drained();
  return 0;
}

/// Gives up what is queued on a broken transport, and a message that waited for the bound, and has
/// the reader of input find the end.
void TAVGIOPConn::lose_output() {
  _held_message = nullptr;
  _output.clear();
  follow_queue();
  if (_dispatcher) _dispatcher->setReady(_linked_fd, dpDispatcher::ReadMask);
  tav::OutputBound::instance().check_drained();
}

/// Has the dispatcher write while anything is queued, and read only while little is and the
/// replies of the process fit their bound: a peer that does not take its replies then holds up no
/// one but itself.
void TAVGIOPConn::follow_queue() {
  if (!_dispatcher) return;
  if (_output.empty()) {
    _dispatcher->unlink(_linked_fd, dpDispatcher::WriteMask);
  } else {
    _dispatcher->link(_linked_fd, dpDispatcher::WriteMask, this);
  }
  follow_hold();
}

/// Holds the input between messages only: a body under way is read to its end, so that a body
/// whose input the server holds keeps nobody from room in the budget. The message under way holds
/// it once it has come (`try_receive`), and while the queues of the process pass their bound that
/// message waits too, whole, for its reply would pass it; input that waited reads again once its
/// body may go on.
void TAVGIOPConn::follow_hold() {
  const bool wanted = must_hold_input();
  const bool hold = wanted && !_reader.has_body_under_way();
  _hold_due = wanted && !hold;
  const bool paused = hold || _reader.waits_for_budget();
  if (hold == _input_held && paused == _input_paused) return;
  _input_held = hold;
  follow_input();
}
