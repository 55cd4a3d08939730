// An exception as the body of a reply. Unlike the stream operators, these know of exceptions that
// have a TypeCode but no class, which is why dii/reply_body.cpp defines them.
#pragma once

#include "orblib/CORBA/src/exceptions/exception.h"

class CORBA_ExceptionList;
class CORBA_MarshalInBuffer;

namespace idl {

/// The exception of the class registered under the id that comes next. Failing that, a
/// CORBA_UnknownUserException when `known`, which may be null, has its type; else CORBA_UNKNOWN.
CORBA_Exception_var read_reply_exception(CORBA_MarshalInBuffer& in,
                                         const CORBA_ExceptionList* known);

/// A CORBA_UnknownUserException goes out as the exception that it carries.
void write_reply_exception(TAVostream& out, CORBA_Exception& exception);

}  // namespace idl
