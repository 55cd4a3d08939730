#include "orblib/CORBA/src/basic/octet_sequence.h"

#include <cstring>

CORBA_OctetSequence CORBA_OctetSequence::copy_of(const void* bytes, CORBA::ULong length) {
  if (length == 0) return {};
  CORBA::Octet* buffer = allocbuf(length);
  std::memcpy(buffer, bytes, length);
  return {length, length, buffer, true};
}

CORBA::ULong hash(const CORBA_OctetSequence& octets) {
  CORBA::ULong result = octets.length();
  for (const CORBA::Octet octet : octets) result ^= octet;
  return result;
}

long compare(const CORBA_OctetSequence& a, const CORBA_OctetSequence& b) {
  if (a.length() != b.length()) return long{a.length()} - long{b.length()};
  return a.length() == 0 ? 0 : std::memcmp(a.data(), b.data(), a.length());
}

TAVistream& operator>>(TAVistream& in, CORBA_OctetSequence_var& holder) {
  if (!holder.get()) holder = new CORBA_OctetSequence;
  return in >> *holder;
}

void pretty_print(TAVostream& out, const CORBA_OctetSequence& octets) {
  idl::print_sequence(out, "CORBA_OctetSequence", octets);
}

std::ostream& operator<<(std::ostream& out, const CORBA_OctetSequence& octets) {
  return tav::print_or_write(out, octets);
}
