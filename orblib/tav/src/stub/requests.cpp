// The road of a request from its buffer to its reply: over a connection, or straight to a servant.

#include <typeinfo>

#include "orblib/CORBA/src/object/object_hooks.h"
#include "orblib/tav/src/adapter/giop_server.h"
#include "orblib/tav/src/giop/connection.h"
#include "orblib/tav/src/giop/message_buffers.h"
#include "orblib/tav/src/interceptors/interceptors.h"
#include "orblib/tav/src/settings/global_table.h"
#include "orblib/tav/src/stub/stub_info.h"

namespace {

/// Reads a reply where a servant of this process left it, and keeps that buffer alive and out of
/// the pool meanwhile.
class LocalReply : public CORBA_MarshalInBuffer {
 public:
  // The base class reads the written bytes in place, with the length they have now, so the reply
  // must be complete before this is built.
  explicit LocalReply(CORBA_MarshalOutBuffer* written)
      : CORBA_MarshalInBuffer(written->buffer(), written->length()),
        _written(CORBA_MarshalOutBuffer::_duplicate(written)) {}

 private:
  CORBA_MarshalOutBuffer_var _written;
};

CORBA::ULong next_local_request_id() {
  // Pre-increment makes the first id 1. These ids serve requests without a connection; the others
  // take theirs from the connection's own count.
  static CORBA::ULong last = 0;
  return ++last;
}

TAVMarshalOutBuffer& request_in(CORBA_MarshalOutBuffer* buffer) {
  // A request is nearly always of exactly that class, which is far quicker to tell.
  auto* const request = buffer && typeid(*buffer) == typeid(TAVMarshalOutBuffer)
                            ? static_cast<TAVMarshalOutBuffer*>(buffer)
                            : dynamic_cast<TAVMarshalOutBuffer*>(buffer);
  // A null buffer ends here too: it skips the typeid test, and dynamic_cast of null gives null.
  if (!request) throw CORBA_BAD_PARAM();
  return *request;
}

/// The request's connection, for the length of one operation. A request that is over has none.
TAV_var<TAVGIOPConn> share_connection(TAVMarshalOutBuffer& request) {
  if (!request.conn()) throw CORBA_BAD_INV_ORDER();
  return TAVGIOPConn::_duplicate(request.conn());
}

/// The same for the last operation on a request: the pooled buffer must not keep it in use.
TAV_var<TAVGIOPConn> take_connection(TAVMarshalOutBuffer& request) {
  // Taking the connection also marks the request as over. A second receive_reply on the same
  // buffer therefore finds none and raises CORBA_BAD_INV_ORDER.
  if (!request.conn()) throw CORBA_BAD_INV_ORDER();
  return request.take_conn();
}

bool is_connection_failure(const CORBA_SystemException& failure) {
  return failure._desc()->can_cast(CORBA_TRANSIENT::_description) ||
         failure._desc()->can_cast(CORBA_COMM_FAILURE::_description);
}

/// Withdraws a request whose reply nobody will collect.
void abandon(TAVGIOPConn& connection, CORBA::ULong id) {
  try {
    // Callers are already on their way out with another exception, so a CORBA exception from here
    // must not take its place.
    connection.cancel_request(id, 0);
  } catch (const CORBA_Exception&) {
    // The waiter is gone even when the peer could not be told.
  }
}

}  // namespace

CORBA_MarshalOutBuffer* TAVStubInfo::create_request(const char* operation,
                                                    unsigned char response_expected) {
  // A local binding needs no connection, so none is looked for.
  if (_servant.get()) return create_request_local(operation, response_expected);
  TAV_var<TAVGIOPConn> connection = _get_conn();
  if (!connection) throw CORBA_NO_IMPLEMENT();
  return begin_request(std::move(connection), operation, response_expected);
}

CORBA_MarshalOutBuffer* TAVStubInfo::create_request_local(const char* operation,
                                                          unsigned char response_expected) {
  // The null connection makes begin_request number the request locally and leave out the step that
  // hands the header to a connection.
  return begin_request(nullptr, operation, response_expected);
}

CORBA_MarshalOutBuffer* TAVStubInfo::begin_request(TAV_var<TAVGIOPConn> connection,
                                                   const char* operation, bool response_expected) {
  TAV_var<TAVMarshalOutBuffer> request =
      TAVMarshalOutBuffer::create(cdr::kInitialSize, TAVGlobalTable::instance());

  // A pooled buffer still has the header of its last request, so every field is set.
  GIOP::RequestHeader& header = request->header();
  header.request_id = connection ? connection->request_id() : next_local_request_id();
  header.response_expected = response_expected;
  header.operation_name = operation;
  // Without a key the header gets an empty sequence, so the field is not null and no key of an
  // earlier request remains.
  header.object_key = _object_key.get() ? CORBA_OctetSequence::_duplicate(_object_key.get())
                                        : new CORBA_OctetSequence;
  if (_principal.get()) {
    // The sequence is shared, not copied. That holds up because the principal setter installs a
    // new sequence and leaves the old one as it was.
    header.requesting_principal = CORBA_OctetSequence::_duplicate(_principal.get());
  } else if (!header.requesting_principal.get() || header.requesting_principal->length() != 0) {
    // A new empty sequence is made only when needed. If the last request left a principal of 8
    // octets, it is replaced; if it left one of length 0, that one is used again.
    header.requesting_principal = new CORBA_OctetSequence;
  }
  // This must come before the connection gets the header below, so that a change made by the
  // interceptor still takes effect.
  if (_interceptor) _interceptor->prepare_request(header, request->closure());

  if (connection) {
    connection->create_request(request.get(), header);
    // The request now holds the use of the connection that the caller passed in. send and
    // receive_reply find it there.
    request->conn(connection.release());
  }
  return request.release();
}

void TAVStubInfo::send(CORBA_MarshalOutBuffer* buffer, unsigned long response_expected,
                       TAVReplyWaiter* waiter) {
  // A local call may produce results even here, but this method has nobody to give them to, so
  // they are released at once.
  if (_servant.get()) return CORBA::release(send_local(buffer, response_expected, nullptr));

  TAVMarshalOutBuffer& request = request_in(buffer);
  const GIOP::RequestHeader& header = request.header();
  // With a response expected, the request keeps its connection for receive_reply. Without one,
  // sending is the last operation, so the connection is taken out and let go when this method
  // ends.
  const TAV_var<TAVGIOPConn> connection =
      response_expected ? share_connection(request) : take_connection(request);
  // Set before the request goes out, so that the waiter already knows its id when a reply arrives.
  if (waiter) waiter->request_id = header.request_id;

  // A buffer returned by the interceptor is sent in place of the original. The request's header,
  // closure and connection are still those of the original buffer.
  const CORBA_MarshalOutBuffer_var replacement =
      _interceptor ? _interceptor->send_request(header, buffer, request.closure()) : nullptr;
  try {
    connection->send_request(header.request_id, replacement.get() ? replacement.get() : buffer,
                             response_expected != 0, _options.send_timeout, waiter);
  } catch (const CORBA_SystemException& failure) {
    // Only a lost or refused connection is told to the interceptor. Other system exceptions pass
    // on unreported.
    if (_interceptor && is_connection_failure(failure)) {
      _interceptor->send_request_failed(header, failure, request.closure());
    }
    // Must stay inside the handler, because it may end in a bare throw.
    raise_connection_failure(failure);
  }

  if (!_interceptor) return;
  try {
    _interceptor->send_request_succeeded(header, request.closure());
  } catch (...) {
    // The request is already out, but the caller will see an exception and never ask for the
    // reply. Without this the connection would go on waiting for it. A request without a response
    // has nothing to withdraw.
    if (response_expected) abandon(*connection, header.request_id);
    throw;
  }
}

CORBA_MarshalInBuffer* TAVStubInfo::receive_reply(CORBA_MarshalOutBuffer* buffer,
                                                  CORBA_ExceptionList* exceptions) {
  TAVMarshalOutBuffer& request = request_in(buffer);
  const CORBA::ULong id = request.header().request_id;
  // Taken before the wait, so the pooled buffer lets go of the connection even when the wait
  // fails. The local reference keeps the connection alive until the results are read.
  const TAV_var<TAVGIOPConn> connection = take_connection(request);

  TAV_var<TAVGIOPMessage> reply;
  try {
    reply = connection->receive_reply(id, _options.receive_timeout);
  } catch (const CORBA_SystemException& failure) {
    // Unlike send, this reports each system exception, and in its first form, before
    // raise_connection_failure may turn it into another.
    if (_interceptor) _interceptor->receive_reply_failed(id, failure, request.closure());
    raise_connection_failure(failure);
  }
  return results_and_recycle(*connection, std::move(reply), exceptions, request.closure());
}

CORBA_MarshalInBuffer* TAVStubInfo::invoke(CORBA_MarshalOutBuffer* buffer,
                                           CORBA_ExceptionList* exceptions) {
  if (_servant.get()) return send_local(buffer, true, exceptions);
  // The interceptor has to hear of the sending and of the reply separately, so the call takes the
  // two-step road. Without one, a single call on the connection does both.
  if (_interceptor) {
    send(buffer, true, nullptr);
    return receive_reply(buffer, exceptions);
  }

  TAVMarshalOutBuffer& request = request_in(buffer);
  const TAV_var<TAVGIOPConn> connection = take_connection(request);
  TAV_var<TAVGIOPMessage> reply;
  try {
    reply = connection->invoke(request.header().request_id, buffer, _options.send_timeout,
                               _options.receive_timeout);
  } catch (const CORBA_SystemException& failure) {
    raise_connection_failure(failure);
  }
  return results_and_recycle(*connection, std::move(reply), exceptions, request.closure());
}

CORBA_MarshalInBuffer* TAVStubInfo::results_and_recycle(TAVGIOPConn& connection,
                                                        TAV_var<TAVGIOPMessage>&& reply,
                                                        CORBA_ExceptionList* exceptions,
                                                        TAVClosure& closure) {
  // This raises for an exception or a forward. The reply is then not recycled; it is still owned
  // by the caller's variable, which releases it.
  CORBA_MarshalInBuffer* const results = results_of(*reply, exceptions, closure);
  connection.recycle(std::move(reply));
  return results;
}

CORBA_MarshalInBuffer* TAVStubInfo::send_local(CORBA_MarshalOutBuffer* buffer,
                                               unsigned long response_expected,
                                               CORBA_ExceptionList* exceptions) {
  TAVMarshalOutBuffer& request = request_in(buffer);
  // A reference for the length of the call: follow_forward clears _servant, and the record may be
  // bound anew while the servant runs.
  const CORBA_Object_var servant = _servant;

  CORBA_MarshalOutBuffer_var replacement;
  if (_interceptor) {
    replacement = _interceptor->send_request(request.header(), buffer, request.closure());
    // From here on the replacement is both what the servant reads and where its reply is looked
    // for.
    if (replacement.get()) buffer = replacement;
    // Told before the servant runs, so it says that the request was handed over and nothing about
    // the outcome.
    _interceptor->send_request_succeeded(request.header(), request.closure());
  }
  TAVGIOPServer::local_instance()->execute_local(request.header(), buffer, servant);
  if (!response_expected) return nullptr;

  // The reply is in the same buffer that carried the request. Reading its header first leaves the
  // position at the body, where results_of goes on.
  const CORBA_MarshalInBuffer_var reply = new LocalReply(buffer);
  GIOP::ReplyHeader header;
  *reply >> header;
  return results_of(header, reply, exceptions, request.closure());
}

/// To be called in the handler of `failure`. Only CORBA_TRANSIENT makes a stub call again, so it
/// is raised exactly when the options allow that.
void TAVStubInfo::raise_connection_failure(const CORBA_SystemException& failure) const {
  // With rebinding allowed, CORBA_COMM_FAILURE becomes CORBA_TRANSIENT and the stub calls again.
  // With rebinding off, CORBA_TRANSIENT becomes CORBA_NO_RESOURCES, so that it does not. The other
  // two combinations, and all other exceptions, go on unchanged.
  if (is_connection_failure(failure)) {
    const bool transient = failure._desc()->can_cast(CORBA_TRANSIENT::_description);
    // The hook is skipped when the interceptor reports to the event handlers itself, or they would
    // hear of one loss twice.
    if (!transient && !_interceptor_has_events && tav::ObjectHooks::connection_lost) {
      tav::ObjectHooks::connection_lost(_proxy);
    }
    if (transient && !_options.rebind_allowed) throw CORBA_NO_RESOURCES();
    if (!transient && _options.rebind_allowed) throw CORBA_TRANSIENT();
  }
  // Raises again the exception being handled, with its full type. Outside a handler a bare throw
  // ends the process.
  throw;
}

void TAVStubInfo::cancel_request(CORBA_MarshalOutBuffer* buffer) {
  TAVMarshalOutBuffer& request = request_in(buffer);
  // A request that is over has no connection, and cancelling it does nothing. The shared reference
  // keeps the connection alive during the call.
  if (request.conn()) share_connection(request)->cancel_request(request.header().request_id, 0);
}

unsigned char TAVStubInfo::is_reply_received(CORBA_MarshalOutBuffer* buffer) {
  TAVMarshalOutBuffer& request = request_in(buffer);
  // A request without a connection answers false here, while has_reply raises CORBA_BAD_INV_ORDER
  // for it.
  return request.conn() && share_connection(request)->poll_reply(request.header().request_id);
}

bool TAVStubInfo::has_reply(CORBA_MarshalOutBuffer* buffer) {
  TAVMarshalOutBuffer& request = request_in(buffer);
  const TAV_var<TAVGIOPConn> connection = share_connection(request);
  // A closed connection answers true, so that a caller does not go on waiting for an arrival.
  if (!connection->is_open()) return true;
  connection->link(nullptr);
  return connection->is_reply_received(request.header().request_id);
}
