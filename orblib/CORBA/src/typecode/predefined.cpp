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
TAV_DEFINE_TYPECODE(CORBA, string, new TypeCode(ULong{0}, Boolean{true}, /*wide=*/false));
TAV_DEFINE_TYPECODE(CORBA, Object, idl::interface_type("IDL:omg.org/CORBA/Object:1.0", "Object"));
TAV_DEFINE_TYPECODE(CORBA, longlong, new TypeCode(tk_longlong, true));
TAV_DEFINE_TYPECODE(CORBA, ulonglong, new TypeCode(tk_ulonglong, true));
TAV_DEFINE_TYPECODE(CORBA, longdouble, new TypeCode(tk_longdouble, true));
TAV_DEFINE_TYPECODE(CORBA, wchar, new TypeCode(tk_wchar, true));
TAV_DEFINE_TYPECODE(CORBA, wstring, new TypeCode(ULong{0}, Boolean{true}, /*wide=*/true));
TAV_DEFINE_TYPECODE(CORBA, NamedValue,
                    idl::struct_type("IDL:omg.org/CORBA/NamedValue:1.0", "NamedValue", {}));
