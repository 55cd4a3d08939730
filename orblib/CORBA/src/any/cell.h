// The cells in which an Any holds numbers, characters, booleans and enumerators.
#pragma once

#include <string_view>

#include "orblib/CORBA/src/typecode/kind.h"

namespace idl {

/// Calls `visitor` with a zero of the type in which values of `kind` are held. Answers false, and
/// calls nothing, when they are not held in a cell.
template <class Visitor>
bool visit_cell(CORBA::TCKind kind, Visitor visitor) {
  const auto with = [&](auto zero) {
    visitor(zero);
    return true;
  };
  switch (kind) {
    case CORBA::tk_short:
      return with(CORBA::Short{});
    case CORBA::tk_ushort:
      return with(CORBA::UShort{});
    case CORBA::tk_long:
      return with(CORBA::Long{});
    case CORBA::tk_ulong:
    case CORBA::tk_enum:
      return with(CORBA::ULong{});
    case CORBA::tk_longlong:
      return with(CORBA::LongLong{});
    case CORBA::tk_ulonglong:
      return with(CORBA::ULongLong{});
    case CORBA::tk_float:
      return with(CORBA::Float{});
    case CORBA::tk_double:
      return with(CORBA::Double{});
    case CORBA::tk_longdouble:
      return with(CORBA::LongDouble{});
    case CORBA::tk_boolean:
    case CORBA::tk_octet:
      return with(CORBA::Octet{});
    case CORBA::tk_char:
      return with(CORBA::Char{});
    case CORBA::tk_wchar:
      return with(CORBA::WChar{});
    default:
      return false;
  }
}

inline bool is_cell(CORBA::TCKind kind) {
  return visit_cell(kind, [](auto) {});
}

/// The bytes of a cell, without those that its type leaves unused.
std::string_view cell_bytes(CORBA::TCKind kind, const void* cell);

}  // namespace idl
