// The messages that the client's side of a connection sends.
#include <algorithm>
#include <cerrno>
#include <memory>
#include <utility>

#include "orblib/CORBA/src/exceptions/system_exceptions.h"
#include "orblib/base/src/process/scope.h"
#include "orblib/tav/src/giop/connection.h"
#include "orblib/tav/src/iop/util.h"

namespace {

CORBA_COMM_FAILURE broken(int error) {
  return {static_cast<CORBA::ULong>(error), CORBA::COMPLETED_NO};
}

GIOP::MsgType answer_type_for(CORBA_MarshalOutBuffer& request) {
  const bool locates =
      request.length() >= GIOP::kHeaderSize &&
      request.buffer()[offsetof(GIOP::MessageHeader, message_type)] == GIOP::LocateRequest;
  return locates ? GIOP::LocateReply : GIOP::Reply;
}

unsigned long whole_seconds_since(const timeval& start) {
  timeval now{};
  TAVUtil::gettimeofday(now);
  return std::max(TAVUtil::elapsed(start, now).tv_sec, 0L);
}

}  // namespace

void TAVGIOPConn::create_request(CORBA_MarshalOutBuffer* buffer, GIOP::RequestHeader& header) {
  buffer->reset();
  GIOP::write_message_header(*buffer, GIOP::Request);
  *buffer << header;
}

void TAVGIOPConn::send_request(CORBA::ULong id, CORBA_MarshalOutBuffer* buffer,
                               CORBA::Boolean response_expected, unsigned long timeout,
                               TAVReplyWaiter* waiter) {
  if (!response_expected) return send(buffer, timeout);

  auto own_waiter = waiter ? nullptr : std::make_unique<TAVReplyWaiter>(id, true);
  _waiters.add(id, waiter ? waiter : own_waiter.get());
  if (!waiter) waiter = own_waiter.release();
  waiter->answer_type = answer_type_for(*buffer);

  base::ScopeExit forget([&] { forget_waiter(id); });
  send(buffer, timeout);
  forget.dismiss();
}

/// Writes all `length` bytes, waiting at most `timeout` for each stretch, and leaves in `length`
/// the count written. Answers that arrive meanwhile go to their waiters: a server may stop reading
/// while its answers to this client wait to be read, and would then never take the rest.
void TAVGIOPConn::write_reading(const char* bytes, unsigned long& length, unsigned long timeout) {
  const unsigned long wanted = std::exchange(length, 0);
  // As the blocking transfer leaves it, so that a wait for the answer may block in the read.
  _transport->blocking(timeout == 0);
  for (;;) {
    length += _transport->write_some(bytes + length, wanted - length);
    if (length == wanted) return;
    const int ready = _transport->wait_for_write(timeout, true);
    if (ready == 0) throw CORBA_NO_RESPONSE();
    if (ready < 0) throw broken(errno);
    take_arrived();
  }
}

/// Hands what has arrived to its waiters, as `inputReady` does. A failure that closed the
/// connection ends the caller's transfer with it.
void TAVGIOPConn::take_arrived() {
  try {
    while (const TAV_var<TAVGIOPMessage> message = try_receive()) deliver(*message);
  } catch (const CORBA_Exception& failure) {
    set_excep(failure);
    if (!is_open()) throw;
  }
}

/// Sends a request, bounding the whole send and not only each stretch. Gives the seconds it took.
unsigned long TAVGIOPConn::send_within(TAVReplyWaiter& waiter, CORBA_MarshalOutBuffer* buffer,
                                       unsigned long timeout) {
  timeval start{};
  if (timeout != 0) TAVUtil::gettimeofday(start);
  send_request(waiter.request_id, buffer, true, timeout, &waiter);

  const unsigned long spent = timeout != 0 ? whole_seconds_since(start) : 0;
  if (spent > timeout) {
    forget_waiter(waiter.request_id);
    throw CORBA_NO_RESPONSE();
  }
  return spent;
}

TAVGIOPMessage* TAVGIOPConn::invoke(CORBA::ULong id, CORBA_MarshalOutBuffer* buffer,
                                    unsigned long timeout) {
  return invoke(id, buffer, timeout, timeout);
}

TAVGIOPMessage* TAVGIOPConn::invoke(CORBA::ULong id, CORBA_MarshalOutBuffer* buffer,
                                    unsigned long send_timeout, unsigned long receive_timeout) {
  TAVReplyWaiter waiter(id);
  send_within(waiter, buffer, send_timeout);
  return receive_reply(id, receive_timeout);
}

void TAVGIOPConn::cancel_request(CORBA::ULong id, unsigned long timeout) {
  forget_waiter(id);
  const TAV_var<CORBA_MarshalOutBuffer> buffer = begin_message(GIOP::CancelRequest);
  *buffer << id;
  send(buffer.get(), timeout);
}

CORBA::ULong TAVGIOPConn::locate(IOP::IOR& ior, unsigned long timeout) {
  GIOP::LocateRequestHeader request;
  request.request_id = request_id();
  TAVUtil::object_key(ior, _transport->profile_id(), request.object_key);
  const TAV_var<CORBA_MarshalOutBuffer> buffer = begin_message(GIOP::LocateRequest);
  *buffer << request;

  TAVReplyWaiter waiter(request.request_id);
  const unsigned long left = timeout - send_within(waiter, buffer.get(), timeout);
  if (timeout != 0 && left == 0) {
    forget_waiter(request.request_id);
    throw CORBA_NO_RESPONSE();
  }
  const TAV_var<TAVGIOPMessage> reply = receive_reply(request.request_id, left);

  const auto status = static_cast<TAVGIOPLocateReply&>(*reply).header().locate_status;
  if (status == GIOP::UNKNOWN_OBJECT) throw CORBA_OBJECT_NOT_EXIST();
  if (status == GIOP::OBJECT_FORWARD) {
    // Read aside, so that a malformed forward leaves the caller's reference whole.
    IOP::IOR forward;
    *reply->buffer() >> forward;
    ior = std::move(forward);
  }
  return status;
}
