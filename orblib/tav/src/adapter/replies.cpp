// How the GIOP server builds and sends replies.

#include <string>

#include "orblib/CORBA/src/exceptions/reply_body.h"
#include "orblib/CORBA/src/object/object.h"
#include "orblib/base/src/process/assertion.h"
#include "orblib/tav/src/adapter/giop_server.h"
#include "orblib/tav/src/giop/message_buffers.h"
#include "orblib/tav/src/interceptors/failures.h"
#include "orblib/tav/src/settings/global_table.h"

namespace {

using PrivData = TAVGIOPServer::PrivData;

CORBA_MarshalOutBuffer* pooled_buffer(TAVGlobalTable* settings) {
  return TAVMarshalOutBuffer::create(cdr::kInitialSize, settings);
}

void begin_message(PrivData& context) {
  if (!context.no_giop_header) GIOP::write_message_header(*context.reply, GIOP::Reply);
}

// Drops all that was written, the reply header included, so the caller must write that header
// again. Needs a buffer in context.reply.
void restart_message(PrivData& context) {
  context.reply->reset();
  begin_message(context);
}

/// Writes the whole reply anew, in place of any results.
void write_exception(PrivData& context, CORBA_Exception& exception) {
  // The status is set before the header is marshalled below. A header already in the buffer may
  // still carry the status of a normal reply, which is why the message is begun again.
  context.reply_header.reply_status =
      CORBA_SystemException::_narrow(&exception) ? GIOP::SYSTEM_EXCEPTION : GIOP::USER_EXCEPTION;
  restart_message(context);
  idl::write_reply_exception(*context.reply << context.reply_header, exception);
}

/// When the exception in `env` cannot travel, the caller gets the reason instead.
void write_exception(PrivData& context, CORBA_Environment& env) {
  try {
    write_exception(context, *env.exception());
  } catch (const CORBA_SystemException&) {
    // Puts the marshalling failure in place of the exception in env. The second attempt restarts
    // the message, so nothing half written remains; if it fails too, that failure reaches the
    // caller.
    tav::store_caught(env);
    write_exception(context, *env.exception());
  }
}

// The marshalled bytes, taken with their length since they may contain zeros. They serve only to
// compare exceptions by content.
std::string wire_form(const CORBA_Exception& exception) {
  CORBA_MarshalOutBuffer out;
  out << exception;
  return {out.buffer(), out.length()};
}

/// Shows the exception in `env` to an interceptor, which may replace it but not take it away.
template <class Call>
void show(CORBA_Environment& env, Call call) {
  // The copy is made before the call, since the interceptor may clear env. Afterwards env holds an
  // exception in every case, which compose_exception() relies on when it dereferences it.
  CORBA_Exception_var shown = env.exception()->_deep_copy();
  call();
  if (!env.exception()) env.exception(shown._retn());
}

void tell_of_exception(PrivData& context, CORBA_Environment& env,
                       TAVServerInterceptor& interceptor) {
  show(env, [&] { interceptor.exception_occurred(*context.request_header, env, context.closure); });
}

/// Writes the exception reply and gives the interceptor, when there is one, its say on it.
void compose_exception(PrivData& context, CORBA_Environment& env, CORBA_Object* target,
                       TAVServerInterceptor* interceptor) {
  // The reply is written first, so that send_reply() sees it complete.
  write_exception(context, env);
  if (!interceptor) return;

  // The address alone would not do: a second replacement may get that of the first exception.
  const CORBA_Exception* const written = env.exception();
  // Taken after the write, which may itself have put another exception into env.
  const std::string written_form = wire_form(*written);
  CORBA_MarshalOutBuffer_var replacement;
  show(env, [&] {
    replacement = interceptor->send_reply(*context.request_header, context.reply_header, target,
                                          context.reply, env, context.closure);
  });
  // The pointer shows a replaced exception, the bytes one that was altered in place. Either way
  // the reply is written anew and a buffer that the interceptor returned is dropped; that buffer
  // counts only while the exception is unchanged.
  if (env.exception() != written || wire_form(*env.exception()) != written_form) {
    write_exception(context, env);
  } else if (replacement.get()) {
    context.reply = std::move(replacement);
  }
}

}  // namespace

// Only the pointer to the request header is kept, so the header must outlive this context.
TAVGIOPServer::PrivData::PrivData(TAVGIOPServer* serving, const GIOP::RequestHeader* request)
    : server(serving), request_header(request) {
  reply_header.request_id = request->request_id;
}

CORBA_MarshalOutBuffer* TAVGIOPServer::reply_buffer() {
  // A request further up the stack, or the queue of output, may be using the server's own.
  const bool own_is_free = _own_buffer.get() && _own_buffer->_ref_count == 1;
  // A count of 1 means that the server alone holds the buffer. The duplicate returned below raises
  // it to 2, so a nested request gets a pooled buffer until the outer one lets go.
  if (!own_is_free) return pooled_buffer(_settings);
  _own_buffer->reset();
  return CORBA_MarshalOutBuffer::_duplicate(_own_buffer);
}

// Begins the reply up to the point where results or an exception follow. The context keeps the
// reference to the buffer; the pointer returned is only lent.
CORBA_MarshalOutBuffer* TAVGIOPServer::prepare_reply(CORBA_Object* target, void* context) {
  auto* const pdata = static_cast<PrivData*>(context);
  TAV_ASSERT(pdata != NULL);
  TAVGIOPServer* const server = pdata->server;
  // Without a server the caller gets an empty buffer: no headers are written, no interceptor is
  // asked, and reply_prepared stays as it was.
  if (!server) return pdata->reply.out() = pooled_buffer(TAVGlobalTable::instance());

  if (pdata->reply.get()) {
    // A buffer is already there when request() has cleared reply_prepared after a refused reply;
    // it is used again from its start.
    restart_message(*pdata);
  } else {
    pdata->reply = server->reply_buffer();
    begin_message(*pdata);
  }
  // Comes before the reply header is marshalled, so that a change to the header here still
  // travels.
  if (server->_interceptor) {
    server->_interceptor->prepare_reply(*pdata->request_header, pdata->reply_header, target,
                                        pdata->closure);
  }
  *pdata->reply << pdata->reply_header;
  pdata->reply_prepared = true;
  return pdata->reply;
}

// Works on a copy of exc, so that the interceptor can replace the exception without touching the
// caller's. With notified set, the interceptor is not shown the exception or the reply again, but
// finish_request() still tells it how the request ended.
void TAVGIOPServer::reply_exception(PrivData& context, const CORBA_Exception& exc,
                                    CORBA_Object* target, TAVServerInterceptor* interceptor,
                                    unsigned char notified) {
  TAVServerInterceptor* const to_tell = notified ? nullptr : interceptor;
  CORBA_Environment env;
  env.exception(exc._deep_copy());
  if (to_tell) tell_of_exception(context, env, *to_tell);
  if (!context.request_header->response_expected) return;

  // write_exception() resets context.reply, so a buffer must exist by then even though its
  // contents are about to be replaced.
  if (!context.reply_prepared) prepare_reply(target, &context);
  compose_exception(context, env, target, to_tell);
  finish_request(context, target, interceptor);
}

// Only builds the reply; sending or copying it is left to the caller.
void TAVGIOPServer::write_exception_reply(PrivData& context, CORBA_Environment& env,
                                          CORBA_Object* target, TAVServerInterceptor* interceptor,
                                          unsigned char notified, unsigned char forward) {
  // Must precede prepare_reply(), which marshals the header with this status. The reference to the
  // target then follows as the body.
  if (forward) context.reply_header.reply_status = GIOP::LOCATION_FORWARD;
  if (!context.reply_prepared) prepare_reply(target, &context);
  if (forward) {
    *context.reply << target;
    return;
  }
  TAVServerInterceptor* const to_tell = notified ? nullptr : interceptor;
  if (to_tell) tell_of_exception(context, env, *to_tell);
  compose_exception(context, env, target, to_tell);
}

// Sends the reply, when one is expected. Without an interceptor a failure to do so is raised.
void TAVGIOPServer::finish_request(PrivData& privData, CORBA_Object* target,
                                   TAVServerInterceptor* interceptor) {
  const GIOP::RequestHeader& header = *privData.request_header;
  if (header.response_expected) {
    TAV_ASSERT((CORBA_MarshalOutBuffer_ptr)(privData.reply) != NULL);
    try {
      _connection->send_reply(header, privData.reply_header, privData.reply, 0);
    } catch (const CORBA_Exception& failure) {
      // With an interceptor, the failure goes to send_reply_failed() and ends there, and
      // request_completed() still follows. A oneway request skips the sending and goes straight to
      // that last call.
      if (!interceptor) throw;
      interceptor->send_reply_failed(header, privData.reply_header, target, failure,
                                     privData.closure);
    }
  }
  if (interceptor) interceptor->request_completed(header, target, privData.closure);
}
