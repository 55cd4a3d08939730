#include "orblib/CORBA/src/exceptions/user_exception.h"

#include <string>
#include <string_view>

namespace {

/// The classes of the `CORBA` module have flattened names; those of other modules are scoped.
std::string class_name(std::string name) {
  constexpr std::string_view kScope = "::";
  if (!name.starts_with("CORBA::")) return name;
  for (auto at = name.find(kScope); at != name.npos; at = name.find(kScope)) {
    name.replace(at, kScope.size(), 1, '_');
  }
  return name;
}

}  // namespace

const CORBA_Exception::Description CORBA_UserException::_description(
    "CORBA::UserException", "IDL:omg.org/CORBA/UserException:1.0", nullptr,
    &CORBA_Exception::_description);

void idl::print_exception_heading(TAVostream& out, const char* name) {
  out << ("EXCEPTION " + class_name(name) + " {").c_str() << endl;
}

void idl::print_member_heading(TAVostream& out, const char* name) {
  out << (std::string("\t") + name + ":").c_str() << endl;
}
