#pragma once

#include "orblib/CORBA/src/any/any.h"

namespace idl {

/// What `compare` says of two Anys whose types are known to be equal. A missing value comes first.
long compare_values(const CORBA_Any& a, const CORBA_Any& b);

}  // namespace idl
