/*
 * Carries out a dynamic request by calling the target's skeleton directly, with arguments and
 * results passing through CDR buffers. A deferred request is only encoded when sent; it runs
 * inside the first `poll_response` or `get_response`, in the caller's thread.
 */
#include "orblib/CORBA/src/dii/local_request.h"

#include "orblib/tav/src/adapter/skel_info.h"
#include "orblib/tav/src/giop/message_buffers.h"
#include "orblib/tav/src/settings/global_table.h"

CORBA::Status TAVLocalRequest::_invoke(CORBA::Boolean response_expected) {
  run(marshal_arguments(response_expected));
  return idl::kDone;
}

CORBA::Status TAVLocalRequest::send_deferred() {
  _deferred = marshal_arguments(true);
  enter(kSent);
  return idl::kDone;
}

CORBA::Status TAVLocalRequest::get_response() {
  // Read before `enter` changes the state. After a poll the request has already run and must not
  // run twice.
  const bool has_run = outstanding_state() == kAnswered;
  enter(kIdle);
  if (!has_run) run(std::exchange(_deferred, nullptr));
  return idl::kDone;
}

CORBA::Boolean TAVLocalRequest::poll_response() {
  get_response();
  enter(kAnswered);
  return true;
}

CORBA_MarshalOutBuffer_var TAVLocalRequest::marshal_arguments(bool response_expected) {
  return marshal(TAVMarshalOutBuffer::create(cdr::kInitialSize, TAVGlobalTable::instance()),
                 response_expected);
}

void TAVLocalRequest::run(const CORBA_MarshalOutBuffer_var& arguments) {
  TAVSkelInfo* const skeleton = target()->_skel();
  if (!skeleton) throw CORBA_INV_OBJREF();
  try {
    // Reads the bytes in place, so `arguments` must outlive it.
    CORBA_MarshalInBuffer in(arguments->buffer(), arguments->length());
    target()->_ref();  // The skeleton record drops this one.
    const CORBA_MarshalOutBuffer_var reply = skeleton->invoke(operation(), in);
    if (!reply.get()) return;
    CORBA_MarshalInBuffer results(reply->buffer(), reply->length());
    _marshal_in(&results);
  } catch (const CORBA_Exception& failure) {
    // The copy outlives this handler. A missing skeleton is raised outside the `try` and reaches
    // the caller directly.
    env()->exception(failure._deep_copy());
  }
}
