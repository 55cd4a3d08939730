#include "orblib/CORBA/src/exceptions/reply_body.h"

#include "orblib/CORBA/src/any/unknown_user_exception.h"
#include "orblib/CORBA/src/cdr/in_buffer.h"
#include "orblib/CORBA/src/dii/request_lists.h"

namespace idl {
namespace {

/// The last of `types` whose id comes next in the reply, unless a class is registered for it. The
/// read position stays.
CORBA_TypeCode* listed_type(CORBA_MarshalInBuffer& in, const CORBA_ExceptionList& types) {
  const long start = in.cur_in_offset();
  CORBA_String_var id;
  in >> id;
  in.seek(start);
  if (!id.in() || CORBA_Exception::Description::desc(id)) return nullptr;

  CORBA_TypeCode* last = nullptr;
  for (const CORBA_TypeCode_var& type : types) {
    if (is_named(type->kind()) && compare_strings(type->id(), id) == 0) last = type;
  }
  return last;
}

}  // namespace

CORBA_Exception_var read_reply_exception(CORBA_MarshalInBuffer& in,
                                         const CORBA_ExceptionList* known) {
  if (CORBA_TypeCode* const type = known ? listed_type(in, *known) : nullptr) {
    Holder<CORBA_UnknownUserException> carrier = new CORBA_UnknownUserException;
    carrier->exception().read_value(in, type);
    return carrier._retn();
  }
  CORBA_Exception_var exception;
  in >> exception.out();
  return exception;
}

void write_reply_exception(TAVostream& out, CORBA_Exception& exception) {
  // An empty carrier has no id to offer but its own, and a body must begin with one.
  const auto* const carrier = CORBA_UnknownUserException::_narrow(&exception);
  if (carrier && carrier->exception()._type().kind() != CORBA::tk_null) {
    carrier->_write(out);
  } else {
    out << exception;
  }
}

}  // namespace idl
