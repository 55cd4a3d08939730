#pragma once

#include "orblib/CORBA/src/basic/types.h"

class TAVostream;

namespace CORBA {

/// A kind read from a stream is kept unchecked, so it may lie beyond the last.
enum TCKind : ULong {
  tk_null,
  tk_void,
  tk_short,
  tk_long,
  tk_ushort,
  tk_ulong,
  tk_float,
  tk_double,
  tk_boolean,
  tk_char,
  tk_octet,
  tk_any,
  tk_TypeCode,
  tk_Principal,
  tk_objref,
  tk_struct,
  tk_union,
  tk_enum,
  tk_string,
  tk_sequence,
  tk_array,
  tk_alias,
  tk_except,
  tk_longlong,
  tk_ulonglong,
  tk_longdouble,
  tk_wchar,
  tk_wstring,
  tk_fixed,
};

}  // namespace CORBA

/// "CORBA::TCKind:" and, for a known kind, its name and a line end.
TAVostream& pretty_print(TAVostream& out, CORBA::TCKind kind);

namespace idl {

/// The kinds without parameters.
constexpr bool is_simple(CORBA::TCKind kind) {
  return kind <= CORBA::tk_Principal || (kind >= CORBA::tk_longlong && kind <= CORBA::tk_wchar);
}

/// The kinds with a repository id and a name.
constexpr bool is_named(CORBA::TCKind kind) {
  return (kind >= CORBA::tk_objref && kind <= CORBA::tk_enum) || kind == CORBA::tk_alias ||
         kind == CORBA::tk_except;
}

/// The kinds whose values an Any holds as a block of CDR.
constexpr bool is_constructed(CORBA::TCKind kind) {
  return kind == CORBA::tk_struct || kind == CORBA::tk_except || kind == CORBA::tk_union ||
         kind == CORBA::tk_sequence || kind == CORBA::tk_array;
}

/// The kinds whose values an Any holds by a counted reference.
constexpr bool is_counted(CORBA::TCKind kind) {
  return kind >= CORBA::tk_any && kind <= CORBA::tk_objref;
}

/// The kinds by which a union may choose its member.
constexpr bool can_discriminate(CORBA::TCKind kind) {
  return (kind >= CORBA::tk_short && kind <= CORBA::tk_ulong) ||
         (kind >= CORBA::tk_boolean && kind <= CORBA::tk_octet) ||
         (kind >= CORBA::tk_longlong && kind <= CORBA::tk_wchar) || kind == CORBA::tk_enum;
}

/// Values of `tk_fixed` and of unknown kinds can be neither held nor sent.
constexpr bool has_value_form(CORBA::TCKind kind) { return kind < CORBA::tk_fixed; }

}  // namespace idl
