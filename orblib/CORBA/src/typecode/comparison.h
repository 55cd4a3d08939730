#pragma once

#include <cstddef>

#include "orblib/CORBA/src/typecode/typecode.h"

namespace idl {

/// Whether two TypeCodes agree in everything, aliases and repository ids included. Adds a measure
/// of the work done to `steps`.
bool identical(const CORBA_TypeCode& a, const CORBA_TypeCode& b, std::size_t& steps);

/// What `hash` says of a type.
CORBA::ULong hash_of(const CORBA_TypeCode& type);

}  // namespace idl
