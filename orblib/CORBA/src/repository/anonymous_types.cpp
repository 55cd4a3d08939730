/*
 * Client stubs for the repository's unnamed types. Each method forwards to idl::invoke with the
 * operation's name and keeps nothing in the proxy, so a value read earlier does not follow later
 * changes. Attributes use the CORBA operation names, `_get_` or `_set_` before the attribute, and
 * the template argument states the result type to be read back.
 */
#include "orblib/CORBA/src/repository/anonymous_types.h"

#include "orblib/CORBA/src/idl/invoke.h"

// A name's place in this list is its value, so the order must be that of the enum in the header:
// pk_null is 0, pk_string 14 and pk_wstring 20.
TAV_DEFINE_TYPECODE(CORBA, PrimitiveKind,
                    idl::enum_type("IDL:omg.org/CORBA/PrimitiveKind:1.0", "CORBA::PrimitiveKind",
                                   {"pk_null",     "pk_void",      "pk_short",      "pk_long",
                                    "pk_ushort",   "pk_ulong",     "pk_float",      "pk_double",
                                    "pk_boolean",  "pk_char",      "pk_octet",      "pk_any",
                                    "pk_TypeCode", "pk_Principal", "pk_string",     "pk_objref",
                                    "pk_longlong", "pk_ulonglong", "pk_longdouble", "pk_wchar",
                                    "pk_wstring"}));

TAV_DEFINE_CORBA_INTERFACE(PrimitiveDef, "IDL:omg.org/CORBA/PrimitiveDef:1.0");

CORBA::PrimitiveKind CORBA_PrimitiveDef::kind() {
  return idl::invoke<CORBA::PrimitiveKind>(*this, "_get_kind");
}

TAV_DEFINE_CORBA_INTERFACE(StringDef, "IDL:omg.org/CORBA/StringDef:1.0");

CORBA::ULong CORBA_StringDef::bound() { return idl::invoke<CORBA::ULong>(*this, "_get_bound"); }

// The overloads differ for the compiler by their parameter, but for the server only by this
// string. A misspelt name still compiles and fails at the call.
void CORBA_StringDef::bound(CORBA::ULong bound) { idl::invoke(*this, "_set_bound", bound); }

TAV_DEFINE_CORBA_INTERFACE(WstringDef, "IDL:omg.org/CORBA/WstringDef:1.0");

CORBA::ULong CORBA_WstringDef::bound() { return idl::invoke<CORBA::ULong>(*this, "_get_bound"); }

void CORBA_WstringDef::bound(CORBA::ULong bound) { idl::invoke(*this, "_set_bound", bound); }

TAV_DEFINE_CORBA_INTERFACE(SequenceDef, "IDL:omg.org/CORBA/SequenceDef:1.0");

CORBA_IDLType* CORBA_SequenceDef::element_type_def() {
  return idl::invoke<CORBA_IDLType*>(*this, "_get_element_type_def");
}

// The element type is changed through the definition object; element_type, which yields the type
// code, has no setter.
void CORBA_SequenceDef::element_type_def(CORBA_IDLType* type) {
  idl::invoke(*this, "_set_element_type_def", type);
}

CORBA_TypeCode* CORBA_SequenceDef::element_type() {
  return idl::invoke<CORBA_TypeCode*>(*this, "_get_element_type");
}

CORBA::ULong CORBA_SequenceDef::bound() { return idl::invoke<CORBA::ULong>(*this, "_get_bound"); }

void CORBA_SequenceDef::bound(CORBA::ULong bound) { idl::invoke(*this, "_set_bound", bound); }

TAV_DEFINE_CORBA_INTERFACE(ArrayDef, "IDL:omg.org/CORBA/ArrayDef:1.0");

// Same operation names as in SequenceDef; the target object decides which definition answers.
CORBA_IDLType* CORBA_ArrayDef::element_type_def() {
  return idl::invoke<CORBA_IDLType*>(*this, "_get_element_type_def");
}

void CORBA_ArrayDef::element_type_def(CORBA_IDLType* type) {
  idl::invoke(*this, "_set_element_type_def", type);
}

CORBA_TypeCode* CORBA_ArrayDef::element_type() {
  return idl::invoke<CORBA_TypeCode*>(*this, "_get_element_type");
}

// An array has a `length` where strings and sequences have a `bound`, and the operation name
// differs with it.
CORBA::ULong CORBA_ArrayDef::length() { return idl::invoke<CORBA::ULong>(*this, "_get_length"); }

void CORBA_ArrayDef::length(CORBA::ULong length) { idl::invoke(*this, "_set_length", length); }
