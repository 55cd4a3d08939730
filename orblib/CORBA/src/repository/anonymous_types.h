// The definitions of types without a name, which CORBA_Repository hands out.
#pragma once

#include "orblib/CORBA/src/typecode/ir_object.h"

namespace CORBA {

// Values count up from 0 without gaps and stand for the kinds in marshalled data. A new kind can
// only go at the end: one put in the middle would shift the values after it and part them from the
// name list in the type code.
enum PrimitiveKind : ULong {
  pk_null,
  pk_void,
  pk_short,
  pk_long,
  pk_ushort,
  pk_ulong,
  pk_float,
  pk_double,
  pk_boolean,
  pk_char,
  pk_octet,
  pk_any,
  pk_TypeCode,
  pk_Principal,
  pk_string,
  pk_objref,
  // The later kinds follow pk_objref, which is 15, rather than standing beside pk_long, so this
  // one is 16.
  pk_longlong,
  pk_ulonglong,
  pk_longdouble,
  pk_wchar,
  pk_wstring,
};
// The argument only selects the overload for this enum; its value is ignored. The result, 20, is
// the upper end of the valid range and must move along when an enumerator is appended.
constexpr PrimitiveKind last_enumerator(PrimitiveKind) { return pk_wstring; }

}  // namespace CORBA

/// A basic type.
class CORBA_PrimitiveDef : public idl::Interface<CORBA_PrimitiveDef, CORBA_IDLType> {
 public:
  static const CORBA_TypeInfo _class_info;
  // CORBA_Object is a virtual base, so the most derived class constructs it. A class derived from
  // this one must name it in its own initialiser list, and the call here is then skipped. `kProxy`
  // selects the stub record instead of the skeleton one.
  explicit CORBA_PrimitiveDef(const char* name = nullptr) : CORBA_Object(name, kProxy) {}

  virtual CORBA::PrimitiveKind kind();
};

/// A bounded string.
class CORBA_StringDef : public idl::Interface<CORBA_StringDef, CORBA_IDLType> {
 public:
  static const CORBA_TypeInfo _class_info;
  explicit CORBA_StringDef(const char* name = nullptr) : CORBA_Object(name, kProxy) {}

  // Getter and setter share a name, so a derived class that overrides just one of them hides the
  // other for calls through that class.
  virtual CORBA::ULong bound();
  virtual void bound(CORBA::ULong bound);
};

/// A bounded wide string.
class CORBA_WstringDef : public idl::Interface<CORBA_WstringDef, CORBA_IDLType> {
 public:
  static const CORBA_TypeInfo _class_info;
  explicit CORBA_WstringDef(const char* name = nullptr) : CORBA_Object(name, kProxy) {}

  virtual CORBA::ULong bound();
  virtual void bound(CORBA::ULong bound);
};

/// A sequence; unbounded when `bound` is 0.
class CORBA_SequenceDef : public idl::Interface<CORBA_SequenceDef, CORBA_IDLType> {
 public:
  static const CORBA_TypeInfo _class_info;
  explicit CORBA_SequenceDef(const char* name = nullptr) : CORBA_Object(name, kProxy) {}

  virtual CORBA_IDLType* element_type_def();
  virtual void element_type_def(CORBA_IDLType* type);
  // The type code of the element, whereas element_type_def gives the definition object in the
  // repository.
  virtual CORBA_TypeCode* element_type();
  virtual CORBA::ULong bound();
  virtual void bound(CORBA::ULong bound);
};

/// One dimension of an array.
class CORBA_ArrayDef : public idl::Interface<CORBA_ArrayDef, CORBA_IDLType> {
 public:
  static const CORBA_TypeInfo _class_info;
  explicit CORBA_ArrayDef(const char* name = nullptr) : CORBA_Object(name, kProxy) {}

  virtual CORBA_IDLType* element_type_def();
  virtual void element_type_def(CORBA_IDLType* type);
  virtual CORBA_TypeCode* element_type();
  // For `long[2][3]` the outer definition has length 2, and its element is another array
  // definition with length 3.
  virtual CORBA::ULong length();
  virtual void length(CORBA::ULong length);
};

using CORBA_PrimitiveDef_ptr = CORBA_PrimitiveDef*;
using CORBA_PrimitiveDef_var = idl::Holder<CORBA_PrimitiveDef>;
using CORBA_StringDef_ptr = CORBA_StringDef*;
using CORBA_StringDef_var = idl::Holder<CORBA_StringDef>;
using CORBA_WstringDef_ptr = CORBA_WstringDef*;
using CORBA_WstringDef_var = idl::Holder<CORBA_WstringDef>;
using CORBA_SequenceDef_ptr = CORBA_SequenceDef*;
using CORBA_SequenceDef_var = idl::Holder<CORBA_SequenceDef>;
using CORBA_ArrayDef_ptr = CORBA_ArrayDef*;
using CORBA_ArrayDef_var = idl::Holder<CORBA_ArrayDef>;

namespace CORBA {

TAV_DECLARE_TYPECODE(PrimitiveKind);
TAV_DECLARE_TYPECODE(PrimitiveDef);
TAV_DECLARE_TYPECODE(StringDef);
TAV_DECLARE_TYPECODE(WstringDef);
TAV_DECLARE_TYPECODE(SequenceDef);
TAV_DECLARE_TYPECODE(ArrayDef);

}  // namespace CORBA
