// Single values of the basic types on the heap. They start at zero, and freeing null is allowed.
#pragma once

#include "orblib/CORBA/src/basic/types.h"

namespace CORBA {

#define TAV_SINGLE_VALUE(Type)                       \
  inline Type* Type##_alloc() { return new Type(); } \
  inline void Type##_free(Type* value) { delete value; }

TAV_SINGLE_VALUE(Long)
TAV_SINGLE_VALUE(ULong)
TAV_SINGLE_VALUE(LongLong)
TAV_SINGLE_VALUE(ULongLong)
TAV_SINGLE_VALUE(LongDouble)
TAV_SINGLE_VALUE(Float)
TAV_SINGLE_VALUE(Double)
TAV_SINGLE_VALUE(Boolean)
TAV_SINGLE_VALUE(Octet)

#undef TAV_SINGLE_VALUE

}  // namespace CORBA
