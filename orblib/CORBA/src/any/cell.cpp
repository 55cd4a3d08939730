#include "orblib/CORBA/src/any/cell.h"

#include <limits>

namespace {

/// The extended format of the x86 fills 10 of its 16 bytes.
constexpr std::size_t kLongDoubleBytes =
    std::numeric_limits<long double>::digits == 64 ? 10 : sizeof(long double);

}  // namespace

std::string_view idl::cell_bytes(CORBA::TCKind kind, const void* cell) {
  std::size_t size = 0;
  visit_cell(kind, [&](auto zero) { size = sizeof zero; });
  return {static_cast<const char*>(cell), kind == CORBA::tk_longdouble ? kLongDoubleBytes : size};
}
