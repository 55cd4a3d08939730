// The flags and the status of dynamic invocation.
#pragma once

#include "orblib/CORBA/src/basic/types.h"

// Callers of dynamic invocation also know these two by flat names.
using CORBA_Boolean = CORBA::Boolean;
using CORBA_ULong = CORBA::ULong;

namespace CORBA {

using Flags = long;

/// What an operation answers that reports its failures by exception: always `idl::kDone`.
using Status = long;

// The mode of an argument. These are tested bit by bit.
inline constexpr Flags ARG_IN = 1;
inline constexpr Flags ARG_OUT = 2;
inline constexpr Flags ARG_INOUT = ARG_IN | ARG_OUT;

/// Marks a context property as a copy. Nothing tests it.
inline constexpr Flags IN_COPY_VALUE = 4;

/// Keeps a search for properties from going on to a context's ancestors.
inline constexpr Flags CTX_RESTRICT_SCOPE = 15;

}  // namespace CORBA

namespace idl {
inline constexpr CORBA::Status kDone = 1;
}
