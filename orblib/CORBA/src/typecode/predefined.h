// The TypeCodes of the basic types.
#pragma once

#include "orblib/CORBA/src/typecode/constants.h"

namespace CORBA {

TAV_DECLARE_TYPECODE(null);
TAV_DECLARE_TYPECODE(void);
TAV_DECLARE_TYPECODE(short);
TAV_DECLARE_TYPECODE(long);
TAV_DECLARE_TYPECODE(ushort);
TAV_DECLARE_TYPECODE(ulong);
TAV_DECLARE_TYPECODE(float);
TAV_DECLARE_TYPECODE(double);
TAV_DECLARE_TYPECODE(boolean);
TAV_DECLARE_TYPECODE(char);
TAV_DECLARE_TYPECODE(octet);
TAV_DECLARE_TYPECODE(any);
TAV_DECLARE_TYPECODE(TypeCode);
TAV_DECLARE_TYPECODE(Principal);
TAV_DECLARE_TYPECODE(string);
TAV_DECLARE_TYPECODE(Object);
TAV_DECLARE_TYPECODE(longlong);
TAV_DECLARE_TYPECODE(ulonglong);
TAV_DECLARE_TYPECODE(longdouble);
TAV_DECLARE_TYPECODE(wchar);
TAV_DECLARE_TYPECODE(wstring);
TAV_DECLARE_TYPECODE(NamedValue);

}  // namespace CORBA

namespace idl {

/// The constant of a kind without parameters, such as `CORBA::_tc_long`; null for other kinds.
CORBA_TypeCode* predefined(CORBA::TCKind kind);

}  // namespace idl
