/*
 * Makes the shared TypeCodes of the basic types and finds the simple ones by kind. The `true`
 * given to the constructors marks a constant, which `_duplicate` and `_release` leave uncounted,
 * so it can be handed out freely. `idl::predefined` covers the types whose kind says everything;
 * strings, `Object` and `NamedValue` are left to their own getters.
 */
#include "orblib/CORBA/src/typecode/predefined.h"

TAV_DEFINE_TYPECODE(CORBA, null, new TypeCode(tk_null, true));
TAV_DEFINE_TYPECODE(CORBA, void, new TypeCode(tk_void, true));
TAV_DEFINE_TYPECODE(CORBA, short, new TypeCode(tk_short, true));
TAV_DEFINE_TYPECODE(CORBA, long, new TypeCode(tk_long, true));
TAV_DEFINE_TYPECODE(CORBA, ushort, new TypeCode(tk_ushort, true));
TAV_DEFINE_TYPECODE(CORBA, ulong, new TypeCode(tk_ulong, true));
TAV_DEFINE_TYPECODE(CORBA, float, new TypeCode(tk_float, true));
TAV_DEFINE_TYPECODE(CORBA, double, new TypeCode(tk_double, true));
TAV_DEFINE_TYPECODE(CORBA, boolean, new TypeCode(tk_boolean, true));
TAV_DEFINE_TYPECODE(CORBA, char, new TypeCode(tk_char, true));
TAV_DEFINE_TYPECODE(CORBA, octet, new TypeCode(tk_octet, true));
TAV_DEFINE_TYPECODE(CORBA, any, new TypeCode(tk_any, true));
TAV_DEFINE_TYPECODE(CORBA, TypeCode, new TypeCode(tk_TypeCode, true));
TAV_DEFINE_TYPECODE(CORBA, Principal, new TypeCode(tk_Principal, true));
// The first argument is a bound, and 0 means unbounded. The reader hands out this constant for
// bound 0 and makes a counted type for another bound.
TAV_DEFINE_TYPECODE(CORBA, string, new TypeCode(ULong{0}, Boolean{true}, /*wide=*/false));
TAV_DEFINE_TYPECODE(CORBA, Object, idl::interface_type("IDL:omg.org/CORBA/Object:1.0", "Object"));
TAV_DEFINE_TYPECODE(CORBA, longlong, new TypeCode(tk_longlong, true));
TAV_DEFINE_TYPECODE(CORBA, ulonglong, new TypeCode(tk_ulonglong, true));
TAV_DEFINE_TYPECODE(CORBA, longdouble, new TypeCode(tk_longdouble, true));
TAV_DEFINE_TYPECODE(CORBA, wchar, new TypeCode(tk_wchar, true));
TAV_DEFINE_TYPECODE(CORBA, wstring, new TypeCode(ULong{0}, Boolean{true}, /*wide=*/true));
TAV_DEFINE_TYPECODE(CORBA, NamedValue,
                    idl::struct_type("IDL:omg.org/CORBA/NamedValue:1.0", "NamedValue", {}));

// The cases are the kinds for which `idl::is_simple` holds, and the two have to agree: the reader
// takes a kind found here as complete and reads no parameters for it. The result carries no new
// reference.
CORBA_TypeCode* idl::predefined(CORBA::TCKind kind) {
  switch (kind) {
    case CORBA::tk_null:
      return CORBA::_tc_null_get();
    case CORBA::tk_void:
      return CORBA::_tc_void_get();
    case CORBA::tk_short:
      return CORBA::_tc_short_get();
    case CORBA::tk_long:
      return CORBA::_tc_long_get();
    case CORBA::tk_ushort:
      return CORBA::_tc_ushort_get();
    case CORBA::tk_ulong:
      return CORBA::_tc_ulong_get();
    case CORBA::tk_float:
      return CORBA::_tc_float_get();
    case CORBA::tk_double:
      return CORBA::_tc_double_get();
    case CORBA::tk_boolean:
      return CORBA::_tc_boolean_get();
    case CORBA::tk_char:
      return CORBA::_tc_char_get();
    case CORBA::tk_octet:
      return CORBA::_tc_octet_get();
    case CORBA::tk_any:
      return CORBA::_tc_any_get();
    case CORBA::tk_TypeCode:
      return CORBA::_tc_TypeCode_get();
    case CORBA::tk_Principal:
      return CORBA::_tc_Principal_get();
    case CORBA::tk_longlong:
      return CORBA::_tc_longlong_get();
    case CORBA::tk_ulonglong:
      return CORBA::_tc_ulonglong_get();
    case CORBA::tk_longdouble:
      return CORBA::_tc_longdouble_get();
    case CORBA::tk_wchar:
      return CORBA::_tc_wchar_get();
    // Also reached by `tk_string`, whose bound must still be read, and by kinds beyond the last,
    // since the reader casts a kind unchecked.
    default:
      return nullptr;
  }
}
