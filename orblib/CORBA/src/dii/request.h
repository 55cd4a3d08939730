// A call without a stub:
//
//     const CORBA::Request_var request = account->_request("deposit");
//     *request->_add(CORBA::ARG_IN) <<= CORBA::Long{40};
//     request->set_return_type(CORBA::_tc_long);
//     request->_invoke(true);
//     if (!request->env()->exception()) *request->return_value() >>= balance;
#pragma once

#include "orblib/CORBA/src/basic/sequence.h"
#include "orblib/CORBA/src/cdr/in_buffer.h"
#include "orblib/CORBA/src/cdr/out_buffer.h"
#include "orblib/CORBA/src/dii/context.h"
#include "orblib/CORBA/src/exceptions/environment.h"
#include "orblib/CORBA/src/idl/attempts.h"
#include "orblib/CORBA/src/object/object.h"

/// One operation of one object, with all that it sends and receives. It may be sent many times.
///
/// A failure to bind or to marshal is raised. What goes wrong with the call itself is left in the
/// environment, which each send clears.
class CORBA_Request : public idl::Counted<CORBA_Request> {
 public:
  // All lent.

  CORBA_Object* target() const { return _target; }
  const char* operation() const { return _operation; }
  CORBA_NVList* arguments() const { return _arguments; }
  CORBA_NamedValue* result() const { return _result; }
  CORBA_Environment* env() { return &_environment; }
  /// A user exception without a class here arrives as CORBA_UnknownUserException when its type is
  /// in this list, and else as CORBA_UNKNOWN.
  CORBA_ExceptionList* exceptions() const { return _exceptions; }
  /// With both a context and a list, the properties that the list selects follow the arguments.
  CORBA_ContextList* contexts() const { return _context_names; }
  CORBA_Context* ctx() const { return _context; }

  /// Takes a reference of its own.
  void ctx(CORBA_Context* context) { _context = CORBA_Context::_duplicate(context); }
  /// As given at creation; they change nothing.
  CORBA::Flags flags() const { return _flags; }

  /// Both append an argument and lend its value. An out argument needs at least its type.
  CORBA_Any* _add(CORBA::Flags flags) { return _add_arg(flags, ""); }
  CORBA_Any* _add_arg(CORBA::Flags flags, const char* name);

  void set_return_type(CORBA_TypeCode* type);
  /// Lent. Raises CORBA_BAD_OPERATION when the result has no Any.
  CORBA_Any* return_value();

  /// Sends the request and, if a response is expected, runs the dispatcher until it is there.
  /// Without one, an out or inout argument raises CORBA_BAD_PARAM.
  virtual CORBA::Status _invoke(CORBA::Boolean response_expected);

  /// Sends without waiting, and raises a failure to do so. An earlier answer that is still
  /// outstanding is given up.
  virtual CORBA::Status send_deferred() = 0;
  /// Waits for the answer and stores it. Like `poll_response`, raises CORBA_BAD_INV_ORDER when
  /// none is outstanding.
  virtual CORBA::Status get_response() = 0;
  /// Whether the answer is there.
  virtual CORBA::Boolean poll_response() = 0;

  /// Writes the in and inout values, then the context, to the buffer that a send has begun.
  virtual CORBA::Status _marshal_out(CORBA::Boolean response_expected);
  /// Reads the result, then the out and inout values.
  virtual CORBA::Status _marshal_in(CORBA_MarshalInBuffer* in);

 protected:
  /// Each takes references of its own, and makes an empty result or list where its signature has
  /// none. A nil target or a null operation raises CORBA_BAD_PARAM.
  CORBA_Request(CORBA_Object* target, const char* operation);
  CORBA_Request(CORBA_Object* target, CORBA_Context* context, const char* operation,
                CORBA_NVList* arguments, CORBA_NamedValue* result, CORBA::Flags flags);
  CORBA_Request(CORBA_Object* target, CORBA_Context* context, const char* operation,
                CORBA_NVList* arguments, CORBA_NamedValue* result, CORBA_ExceptionList* exceptions,
                CORBA_ContextList* context_names, CORBA::Flags flags);

  /// The target's stub record. Raises CORBA_INV_OBJREF when it has none.
  TAVStubInfo& stub() const;

  /// Completes the request begun in `buffer` and clears the environment for its outcome.
  CORBA_MarshalOutBuffer_var marshal(CORBA_MarshalOutBuffer_var buffer, bool response_expected);
  /// The same with a buffer from the stub record.
  CORBA_MarshalOutBuffer_var marshal_for_stub(bool response_expected);

  /// Marshals and sends through the stub record until the call has an outcome.
  void call(bool response_expected, idl::Attempts& attempts);
  /// Whether `failure` is the outcome, and now stored. If not, the request is to be sent again.
  bool settle(const CORBA_Exception& failure, idl::Attempts& attempts);

 private:
  CORBA_Object_var _target;
  CORBA_String_var _operation;
  CORBA_NVList_var _arguments;
  CORBA_NamedValue_var _result;
  CORBA_Environment _environment;
  CORBA_Context_var _context;
  CORBA_ContextList_var _context_names;
  CORBA_ExceptionList_var _exceptions;
  CORBA::Flags _flags;
  bool _compat;

  /// Set only while marshalling, so that an idle request keeps no buffer out of the pool.
  CORBA_MarshalOutBuffer* _buffer = nullptr;
  /// Whether the last request marshalled had an out or inout argument.
  bool _has_out = false;
};

using CORBA_Request_ptr = CORBA_Request*;
using CORBA_Request_var = idl::Holder<CORBA_Request>;

/// Where a new request is stored. The one held before is released, so a pointer must be nil or own
/// a reference.
class CORBA_Request_out {
 public:
  CORBA_Request_out(CORBA_Request*& place) : _place(place) {}
  CORBA_Request_out(CORBA_Request_var& holder) : _place(holder.inout()) {}

  void operator=(CORBA_Request* adopted) {
    CORBA_Request::_release(std::exchange(_place, adopted));
  }

 private:
  CORBA_Request*& _place;
};

/// A batch of requests. It is never marshalled.
class CORBA_RequestSeq : public idl::Sequence<CORBA_RequestSeq, CORBA_Request*> {
 public:
  using Sequence::Sequence;
  using Sequence_RequestSeq = Sequence_element;
};

using CORBA_RequestSeq_var = idl::Holder<CORBA_RequestSeq>;

namespace CORBA {

using Request = CORBA_Request;
using Request_ptr = CORBA_Request_ptr;
using Request_var = CORBA_Request_var;
using Request_out = CORBA_Request_out;
using RequestSeq = CORBA_RequestSeq;
using RequestSeq_var = CORBA_RequestSeq_var;

inline void release(CORBA_Request* request) { CORBA_Request::_release(request); }
inline Boolean is_nil(CORBA_Request* request) { return request == nullptr; }

}  // namespace CORBA
