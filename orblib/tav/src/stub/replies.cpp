// What a stub record makes of a reply: results, an exception or a forward.

#include "orblib/CORBA/src/exceptions/environment.h"
#include "orblib/CORBA/src/exceptions/reply_body.h"
#include "orblib/base/src/process/assertion.h"
#include "orblib/tav/src/giop/message.h"
#include "orblib/tav/src/interceptors/interceptors.h"
#include "orblib/tav/src/iop/object_id.h"
#include "orblib/tav/src/iop/util.h"
#include "orblib/tav/src/stub/stub_info.h"

CORBA_MarshalInBuffer* TAVStubInfo::results_of(TAVGIOPMessage& reply,
                                               CORBA_ExceptionList* exceptions,
                                               TAVClosure& closure) {
  // Any other kind of message raises before the cast, so the static_cast below sees replies alone.
  if (reply.type() != GIOP::Reply) throw CORBA_INV_OBJREF();
  return results_of(static_cast<TAVGIOPReply&>(reply).header(), reply.buffer(), exceptions,
                    closure);
}

CORBA_MarshalInBuffer* TAVStubInfo::results_of(const GIOP::ReplyHeader& header,
                                               CORBA_MarshalInBuffer* body,
                                               CORBA_ExceptionList* exceptions,
                                               TAVClosure& closure) {
  // The interceptor may hand back a buffer to read in place of the body. Null means that the body
  // itself is read, and `in` then takes a reference of its own, so it owns one in both cases.
  CORBA_MarshalInBuffer_var in =
      _interceptor ? _interceptor->receive_reply(header, body, nullptr, closure) : nullptr;
  if (!in.get()) in = CORBA_MarshalInBuffer::_duplicate(body);
  // _error_reply never returns, so the return below is reached with NO_EXCEPTION alone. When it
  // raises, `in` gives up its reference.
  if (header.reply_status != GIOP::NO_EXCEPTION) _error_reply(header, *in, exceptions, closure);
  return in._retn();
}

void TAVStubInfo::_error_reply(const GIOP::ReplyHeader& hdr, CORBA_MarshalInBuffer& in,
                               CORBA_ExceptionList* exceptions, TAVClosure& closure) {
  if (hdr.reply_status != GIOP::USER_EXCEPTION && hdr.reply_status != GIOP::SYSTEM_EXCEPTION) {
    TAV_ASSERT(hdr.reply_status == GIOP::LOCATION_FORWARD);
    // This always raises, so the code below handles only the two exception statuses.
    follow_forward(in);
  }

  const CORBA_Exception_var carried = idl::read_reply_exception(in, exceptions);
  try {
    carried->_throw();
    // Reached only if _throw comes back without raising; the caller still gets an exception
    // instead of falling out of a function that must not return.
    throw CORBA_UNKNOWN();
  } catch (const CORBA_Exception& raised) {
    // The chain raises again what is being handled, so it is told from inside a handler.
    if (_interceptor) {
      CORBA_Environment environment;
      // The environment gets a copy, which leaves `raised` itself for the rethrow.
      environment.exception(raised._deep_copy());
      _interceptor->exception_occurred(hdr.request_id, environment, closure);
    }
    throw;
  }
}

void TAVStubInfo::follow_forward(CORBA_MarshalInBuffer& in) {
  IOP::IOR target;
  in >> target;
  if (_key_kind == TAVObjectId::ID_SERVICE) {
    // The service's new process needs to hear which of its objects is meant.
    CORBA_OctetSequence_var key = new CORBA_OctetSequence;
    // The key comes from the bound IOR, not the current one, so after a chain of forwards it still
    // names the object first bound.
    TAVUtil::object_key(_bound_ior, *key);
    TAVUtil::replace_key(target, *key);
    // begin_request puts this key into the headers of later requests.
    _object_key = std::move(key);
  }
  _current_ior = std::move(target);
  _state = _FORWARD;
  // With the servant gone, the repeated call goes over a connection to the new target instead of
  // back to the local object.
  _servant = nullptr;
  throw CORBA_TRANSIENT();
}
