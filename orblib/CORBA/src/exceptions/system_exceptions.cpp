#include "orblib/CORBA/src/exceptions/system_exceptions.h"

#include "orblib/tav/src/marshal/streams.h"

namespace {

const char* status_name(CORBA::CompletionStatus status) {
  switch (status) {
    case CORBA::COMPLETED_YES:
      return "YES";
    case CORBA::COMPLETED_NO:
      return "NO";
    case CORBA::COMPLETED_MAYBE:
      return "MAYBE";
  }
  return "Invalid status";
}

}  // namespace

const CORBA_Exception::Description CORBA_SystemException::_description(
    "CORBA::SystemException", "IDL:omg.org/CORBA/SystemException:1.0", nullptr,
    &CORBA_Exception::_description);

// An inline factory would have one address in the library and another in the application.
#define TAV_DESCRIBE_SYSTEM_EXCEPTION(Class, Name)         \
  CORBA_Exception* Class::_factory() { return new Class; } \
  const CORBA_Exception::Description Class::_description = \
      describe("CORBA::" #Name, "IDL:omg.org/CORBA/" #Name ":1.0");

TAV_SYSTEM_EXCEPTIONS(TAV_DESCRIBE_SYSTEM_EXCEPTION)

void CORBA_SystemException::_write(TAVostream& out) const {
  out << minor << static_cast<CORBA::ULong>(completed);
}

void CORBA_SystemException::_copy(TAVistream& in) {
  CORBA::ULong status = 0;
  in >> minor >> status;
  completed = static_cast<CORBA::CompletionStatus>(status);
}

void CORBA_SystemException::_pretty_print(TAVostream& out) const {
  CORBA_Exception::_pretty_print(out);
  out << "\tMinor: " << minor << endl;
  out << "\tCompletion Status: " << status_name(completed) << endl;
}
