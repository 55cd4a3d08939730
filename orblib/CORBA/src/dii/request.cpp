/*
 * Carries out the steps common to dynamic calls: collecting arguments, marshalling them, sending,
 * and storing the outcome. `_invoke` hands over to `call`, which marshals, sends and reads the
 * reply, and asks `settle` whether a failure ends the call or allows another round. The result and
 * the argument list serve both directions, since their Anys supply the values to write and the
 * types to read by. `_buffer` and `_has_out` link the marshalling steps, so `_marshal_out` must
 * run before `_marshal_in`.
 */
#include "orblib/CORBA/src/dii/request.h"

#include "orblib/base/src/process/scope.h"
#include "orblib/tav/src/core/orb_factory.h"
#include "orblib/tav/src/stub/stub_info.h"

namespace {

// Guards against an item that `free_out_memory` has emptied.
CORBA_Any& value_of(const CORBA_NamedValue& argument) {
  if (!argument._any()) throw CORBA_BAD_PARAM();
  return *argument._any();
}

/// Reads a value of the type that `value` already has.
void read_into(CORBA_Any& value, TAVistream& in) {
  // Held here, so that the type outlives the content that `read_value` replaces.
  const CORBA_TypeCode_var type = value.type();
  value.read_value(in, type);
}

}  // namespace

CORBA_Request::CORBA_Request(CORBA_Object* target, const char* operation)
    : CORBA_Request(target, nullptr, operation, nullptr, nullptr, 0) {
  _arguments = new CORBA_NVList(CORBA_NVList::kUsualCapacity, _compat);
}

CORBA_Request::CORBA_Request(CORBA_Object* target, CORBA_Context* context, const char* operation,
                             CORBA_NVList* arguments, CORBA_NamedValue* result, CORBA::Flags flags)
    : CORBA_Request(target, context, operation, arguments, result, nullptr, nullptr, flags) {
  _exceptions = new CORBA_ExceptionList;
  _context_names = new CORBA_ContextList;
}

CORBA_Request::CORBA_Request(CORBA_Object* target, CORBA_Context* context, const char* operation,
                             CORBA_NVList* arguments, CORBA_NamedValue* result,
                             CORBA_ExceptionList* exceptions, CORBA_ContextList* context_names,
                             CORBA::Flags flags)
    : _target(CORBA_Object::_duplicate(target)),
      _operation(operation),
      _arguments(CORBA_NVList::_duplicate(arguments)),
      _result(CORBA_NamedValue::_duplicate(result)),
      _context(CORBA_Context::_duplicate(context)),
      _context_names(CORBA_ContextList::_duplicate(context_names)),
      _exceptions(CORBA_ExceptionList::_duplicate(exceptions)),
      _flags(flags),
      _compat(TAVORBFactory::dii_compat) {
  if (!target || !operation) throw CORBA_BAD_PARAM();
  if (!result) _result = new CORBA_NamedValue(_compat);
}

CORBA_Any* CORBA_Request::_add_arg(CORBA::Flags flags, const char* name) {
  // A request created with a null list gets one at its first argument.
  if (!arguments()) _arguments = new CORBA_NVList(CORBA_NVList::kUsualCapacity, _compat);
  return _arguments->_append(name, new CORBA_Any, flags)._any();
}

void CORBA_Request::set_return_type(CORBA_TypeCode* type) {
  // A result without an Any is replaced, since `return_value` would raise below. A named value
  // that the caller passed in is then no longer the one that the reply fills.
  if (!_result->_any()) _result = new CORBA_NamedValue(_compat);
  return_value()->replace(type, nullptr, false);
}

CORBA_Any* CORBA_Request::return_value() {
  if (!_result->_any()) throw CORBA_BAD_OPERATION();
  return _result->_any();
}

CORBA::Status CORBA_Request::_invoke(CORBA::Boolean response_expected) {
  idl::Attempts attempts;
  call(response_expected, attempts);
  return idl::kDone;
}

void CORBA_Request::call(bool response_expected, idl::Attempts& attempts) {
  for (;;) {
    // Outside the try block, so a marshalling failure reaches the caller instead of the
    // environment. Each round marshals afresh.
    const CORBA_MarshalOutBuffer_var request = marshal_for_stub(response_expected);
    try {
      if (response_expected) {
        _marshal_in(CORBA_MarshalInBuffer_var(stub().invoke(request, _exceptions)));
      } else {
        stub().send(request, false, nullptr);
      }
      return;
    } catch (const CORBA_Exception& failure) {
      if (settle(failure, attempts)) return;
    }
  }
}

bool CORBA_Request::settle(const CORBA_Exception& failure, idl::Attempts& attempts) {
  const bool transient = failure._desc()->can_cast(CORBA_TRANSIENT::_description);
  // `may_retry` is asked only about a CORBA_TRANSIENT. If it agrees, nothing is stored and `call`
  // goes round again; another kind of failure ends the call at once.
  if (transient && attempts.may_retry()) return false;
  // The copy outlives the handler that caught `failure`.
  _environment.exception(failure._deep_copy());
  return true;
}

TAVStubInfo& CORBA_Request::stub() const {
  if (!_target->_stub()) throw CORBA_INV_OBJREF();
  return *_target->_stub();
}

CORBA_MarshalOutBuffer_var CORBA_Request::marshal_for_stub(bool response_expected) {
  // Peers expect the header to ask for a reply, even for one that nobody will wait for.
  return marshal(stub().create_request(_operation, true), response_expected);
}

CORBA_MarshalOutBuffer_var CORBA_Request::marshal(CORBA_MarshalOutBuffer_var buffer,
                                                  bool response_expected) {
  const base::ScopedValue in_use(_buffer, buffer.get());
  _marshal_out(response_expected);
  // Cleared only after marshalling has succeeded, so a refused argument leaves the previous
  // outcome readable.
  _environment.clear();
  return buffer;
}

CORBA::Status CORBA_Request::_marshal_out(CORBA::Boolean response_expected) {
  if (!_buffer) throw CORBA_BAD_INV_ORDER();
  _has_out = false;
  if (arguments()) {
    for (const CORBA_NamedValue_var& argument : _arguments->_all()) {
      if (argument->flags() & CORBA::ARG_OUT) {
        _has_out = true;
        // An out value can only come back in a reply, and its Any must exist to give the type to
        // read.
        if (!response_expected || !argument->_any()) throw CORBA_BAD_PARAM();
      }
      if (argument->flags() & CORBA::ARG_IN) value_of(*argument).write_value(*_buffer);
    }
  }
  if (ctx() && contexts()) _context->_write(*_buffer, contexts());
  return idl::kDone;
}

// Values are read by the types their Anys already have, so the order must match the reply. With a
// long result and the arguments in, out string and inout short, it reads a long, a string and a
// short.
CORBA::Status CORBA_Request::_marshal_in(CORBA_MarshalInBuffer* in) {
  if (_result->_any()) read_into(*_result->_any(), *in);
  // True only if there was an argument list when marshalling, so the list needs no null check
  // here.
  if (_has_out) {
    for (const CORBA_NamedValue_var& argument : _arguments->_all()) {
      if (argument->flags() & CORBA::ARG_OUT) read_into(value_of(*argument), *in);
    }
  }
  return idl::kDone;
}
