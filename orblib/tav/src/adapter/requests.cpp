// How the GIOP server takes a request to its servant, from a peer or from this process.

#include "orblib/CORBA/src/idl/attempts.h"
#include "orblib/CORBA/src/object/object.h"
#include "orblib/base/src/process/assertion.h"
#include "orblib/base/src/process/scope.h"
#include "orblib/tav/src/adapter/adapter.h"
#include "orblib/tav/src/adapter/giop_server.h"
#include "orblib/tav/src/adapter/skel_info.h"
#include "orblib/tav/src/giop/nested_wait.h"
#include "orblib/tav/src/interceptors/failures.h"
#include "orblib/tav/src/settings/global_table.h"

/// One request on its way through the server.
struct TAVGIOPServer::Call {
  Call(TAVGIOPServer& server, GIOP::RequestHeader& request, CORBA_MarshalInBuffer* input,
       TAVServerInterceptor* listening, TAVGlobalTable& table)
      : header(request),
        arguments(CORBA_MarshalInBuffer::_duplicate(input)),
        interceptor(listening),
        settings(table),
        context(&server, &request) {}

  GIOP::RequestHeader& header;
  CORBA_MarshalInBuffer_var arguments;
  TAVServerInterceptor* interceptor;
  TAVGlobalTable& settings;
  CORBA_Object_var target;
  PrivData context;
  /// The exception to report, if any.
  CORBA_Environment failure;
  /// Whether the failure came from the interceptor's look at the finished reply.
  bool reply_refused = false;
  /// Whether the servant is kept out of it, since a wait too deep has waited too long.
  bool held_off = false;
};

int TAVGIOPServer::request(TAVGIOPRequest* req, TAVGlobalTable* settings) {
  return request(req, settings, nullptr);
}

int TAVGIOPServer::request(TAVGIOPRequest* req, TAVGlobalTable* settings,
                           TAVServerInterceptor* interceptor) {
  Call call(*this, req->header(), req->buffer(), interceptor, *settings);
  call.held_off = tav::NestedWait::refuses_requests();
  unsigned char hit = 0;
  call.target = _adapter->object_at(*call.header.object_key, _target_cache, hit);
  {
    const base::ScopedValue adapter(settings->adapter, _adapter);
    const base::ScopedValue connection(settings->client_info, _connection.get());
    run(call);
  }

  const bool per_method = _adapter->policy() == extension::SERVER_PER_METHOD;
  TAVSkelInfo* const skel = per_method && call.target.in() ? call.target->_skel() : nullptr;
  const bool is_last = skel != nullptr;
  if (is_last) skel->shutdown(req);

  if (const CORBA_Exception* failure = call.failure.exception()) {
    // The interceptor is taken through the new reply from its beginning.
    if (call.reply_refused) call.context.reply_prepared = false;
    reply_exception(call.context, *failure, call.target, interceptor);
  } else {
    finish_request(call.context, call.target, interceptor);
  }
  return is_last ? -1 : 0;
}

void TAVGIOPServer::execute_local(GIOP::RequestHeader& header, CORBA_MarshalOutBuffer* buf,
                                  CORBA_Object* target) {
  // The reply is built elsewhere, so that the arguments stay readable to the end.
  const CORBA_MarshalInBuffer_var arguments =
      new CORBA_MarshalInBuffer(buf->buffer(), buf->length());
  Call call(*this, header, arguments, _interceptor.get(), *_settings);
  call.context.no_giop_header = true;
  call.target = CORBA_Object::_duplicate(target);
  run(call);

  const bool failed = call.failure.exception() != nullptr;
  if (!header.response_expected) {
    if (_interceptor && !failed && call.target->_is_local()) {
      _interceptor->request_completed(header, call.target, call.context.closure);
    }
    return;
  }
  if (failed) {
    write_exception_reply(call.context, call.failure, call.target, call.interceptor,
                          /*notified=*/call.reply_refused, /*forward=*/false);
  }
  buf->reset();
  buf->put(call.context.reply->buffer(), call.context.reply->length());
}

// Leaves in the call either its failure or, when one is expected, its finished reply.
void TAVGIOPServer::run(Call& call) {
  // A servant that waits for a reply of its own lets other requests in, and must find its own
  // still in the table afterwards. The servant may put another principal there.
  TAVGlobalTable& settings = call.settings;
  const idl::Attempts::Apart own_budget;
  const base::ScopedValue object(settings.current_implementation, call.target.in());
  const base::ScopedValue principal(
      settings.current_principal,
      CORBA_OctetSequence::_duplicate(call.header.requesting_principal));
  const base::ScopeExit release([&] { CORBA_OctetSequence::_release(settings.current_principal); });
  try {
    if (call.interceptor) intercept_request(call);
    if (!call.target.in()) throw CORBA_OBJECT_NOT_EXIST();
    if (call.target->_is_local()) {
      if (call.held_off) tav::NestedWait::refuse();
      execute(call);
    } else if (call.header.response_expected) {
      write_exception_reply(call.context, call.failure, call.target, call.interceptor,
                            /*notified=*/false, /*forward=*/true);
    }
  } catch (...) {
    tav::store_caught(call.failure);
  }
}

void TAVGIOPServer::intercept_request(Call& call) {
  CORBA_Object* target = call.target;
  const base::ScopeExit take_changes([&] {
    if (target != call.target.in()) call.target = target;
    call.settings.current_implementation = target;
    CORBA_OctetSequence::_release(
        std::exchange(call.settings.current_principal,
                      CORBA_OctetSequence::_duplicate(call.header.requesting_principal)));
  });
  if (CORBA_MarshalInBuffer* replacement = call.interceptor->receive_request(
          call.header, target, call.arguments, call.context.closure)) {
    call.arguments = replacement;
  }
}

void TAVGIOPServer::execute(Call& call) {
  TAVSkelInfo* const skel = call.target->_skel();
  TAV_ASSERT(skel != 0);
  PrivData& context = call.context;
  skel->execute(call.header, *call.arguments, call.interceptor, &context);
  if (!call.header.response_expected) return;

  // A peer may want an answer from an operation that never gives one.
  if (!context.reply_prepared) prepare_reply(call.target, &context);
  if (!call.interceptor) return;
  if (CORBA_MarshalOutBuffer* replacement =
          call.interceptor->send_reply(call.header, context.reply_header, call.target,
                                       context.reply, call.failure, context.closure)) {
    context.reply = replacement;
  }
  call.reply_refused = call.failure.exception() != nullptr;
}
