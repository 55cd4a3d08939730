#include "orblib/CORBA/src/basic/string_sequence.h"

CORBA::ULong hash(const CORBA_StringSequence& strings) {
  CORBA::ULong result = strings.length();
  for (const char* text : strings) result ^= CORBA::hash(text);
  return result;
}

long compare(const CORBA_StringSequence& a, const CORBA_StringSequence& b) {
  long order = long{a.length()} - long{b.length()};
  for (CORBA::ULong i = 0; order == 0 && i < a.length(); ++i) {
    order = idl::compare_strings(a[i], b[i]);
  }
  return order;
}

void pretty_print(TAVostream& out, const CORBA_StringSequence& strings) {
  idl::print_sequence(out, "CORBA_StringSequence", strings);
}

std::ostream& operator<<(std::ostream& out, const CORBA_StringSequence& strings) {
  return tav::print_or_write(out, strings);
}
