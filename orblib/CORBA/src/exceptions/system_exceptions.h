// The standard exceptions, with which the ORB reports its own failures.
#pragma once

#include "orblib/CORBA/src/exceptions/exception.h"

namespace CORBA {

/// How far the operation had come. A value read from a stream is kept unchecked.
enum CompletionStatus : ULong { COMPLETED_YES, COMPLETED_NO, COMPLETED_MAYBE };

}  // namespace CORBA

class CORBA_SystemException : public CORBA_Exception {
 public:
  static const Description _description;

  CORBA_SystemException() = default;
  CORBA_SystemException(CORBA::ULong minor_code, CORBA::CompletionStatus status)
      : minor{minor_code}, completed{status} {}

  static CORBA_SystemException* _narrow(CORBA_Exception* exception) {
    return idl::narrow_exception<CORBA_SystemException>(exception);
  }

  const Description* _desc() const override { return &_description; }
  void _write(TAVostream& out) const override;
  void _copy(TAVistream& in) override;
  void _pretty_print(TAVostream& out) const override;
  void _throw() const override { throw *this; }
  CORBA_Exception* _deep_copy() const override { return new CORBA_SystemException(*this); }

  CORBA::ULong minor = 0;
  CORBA::CompletionStatus completed = CORBA::COMPLETED_NO;
};

namespace CORBA {
using SystemException = CORBA_SystemException;
}

/// Applies `EACH` to the class and the short name of every standard exception.
#define TAV_SYSTEM_EXCEPTIONS(EACH)                          \
  EACH(CORBA_UNKNOWN, UNKNOWN)                               \
  EACH(CORBA_BAD_PARAM, BAD_PARAM)                           \
  EACH(CORBA_NO_MEMORY, NO_MEMORY)                           \
  EACH(CORBA_IMP_LIMIT, IMP_LIMIT)                           \
  EACH(CORBA_COMM_FAILURE, COMM_FAILURE)                     \
  EACH(CORBA_INV_OBJREF, INV_OBJREF)                         \
  EACH(CORBA_NO_PERMISSION, NO_PERMISSION)                   \
  EACH(CORBA_INTERNAL, INTERNAL)                             \
  EACH(CORBA_MARSHAL, MARSHAL)                               \
  EACH(CORBA_INITIALIZE, INITIALIZE)                         \
  EACH(CORBA_NO_IMPLEMENT, NO_IMPLEMENT)                     \
  EACH(CORBA_BAD_TYPECODE, BAD_TYPECODE)                     \
  EACH(CORBA_BAD_OPERATION, BAD_OPERATION)                   \
  EACH(CORBA_NO_RESOURCES, NO_RESOURCES)                     \
  EACH(CORBA_NO_RESPONSE, NO_RESPONSE)                       \
  EACH(CORBA_PERSIST_STORE, PERSIST_STORE)                   \
  EACH(CORBA_BAD_INV_ORDER, BAD_INV_ORDER)                   \
  EACH(CORBA_TRANSIENT, TRANSIENT)                           \
  EACH(CORBA_FREE_MEM, FREE_MEM)                             \
  EACH(CORBA_INV_IDENT, INV_IDENT)                           \
  EACH(CORBA_INV_FLAG, INV_FLAG)                             \
  EACH(CORBA_INTF_REPOS, INTF_REPOS)                         \
  EACH(CORBA_BAD_CONTEXT, BAD_CONTEXT)                       \
  EACH(CORBA_OBJ_ADAPTER, OBJ_ADAPTER)                       \
  EACH(CORBA_DATA_CONVERSION, DATA_CONVERSION)               \
  EACH(CORBA_OBJECT_NOT_EXIST, OBJECT_NOT_EXIST)             \
  EACH(CORBA_TRANSACTION_REQUIRED, TRANSACTION_REQUIRED)     \
  EACH(CORBA_TRANSACTION_ROLLEDBACK, TRANSACTION_ROLLEDBACK) \
  EACH(CORBA_INVALID_TRANSACTION, INVALID_TRANSACTION)

#define TAV_DECLARE_SYSTEM_EXCEPTION(Class, Name)                          \
  class Class : public idl::ExceptionClass<Class, CORBA_SystemException> { \
   public:                                                                 \
    using ExceptionClass::ExceptionClass;                                  \
    static const Description _description;                                 \
    static CORBA_Exception* _factory();                                    \
  };                                                                       \
  namespace CORBA {                                                        \
  using Name = Class;                                                      \
  }

TAV_SYSTEM_EXCEPTIONS(TAV_DECLARE_SYSTEM_EXCEPTION)

#undef TAV_DECLARE_SYSTEM_EXCEPTION
