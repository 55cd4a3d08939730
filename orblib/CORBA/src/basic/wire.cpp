#include "orblib/CORBA/src/basic/wire.h"

CORBA::ULong idl::read_count(TAVistream& in, std::size_t smallest_element) {
  CORBA::ULong count = 0;
  in >> count;
  // Every stream has room for nothing, and most sequences in a message header are empty.
  if (count == 0) return 0;
  // Elements that take no bytes are charged one each. So is each element of the text form, which
  // writes octets as single characters.
  const std::size_t each = smallest_element > 0 && !in.is_text() ? smallest_element : 1;
  std::size_t bytes = 0;
  if (__builtin_mul_overflow(count, each, &bytes) || !in.is_available(bytes)) throw CORBA_MARSHAL();
  return count;
}
