// What the reader and the writer of TypeCodes agree on. Either form is the kind followed by the
// parameters, where a type may be replaced by a reference back to an earlier one.
//
// The standard form wraps the parameters of most kinds in an encapsulation, and counts a
// reference's offset from the offset's own first byte to the kind meant. The flat form has no
// encapsulations, and counts from the end of the offset to the padding in front of the kind.
#pragma once

#include "orblib/CORBA/src/typecode/kind.h"

namespace idl {

/// In place of a kind: a reference back, whose offset follows.
inline constexpr CORBA::ULong kIndirection = 0xFFFFFFFF;

/// The size of a kind, a length or an offset.
inline constexpr long kFieldSize = CORBA::size_ulong;

/// How far a type's encapsulation lies from its kind. Positions in the standard form count from
/// the outermost kind, so they are the same on any stream.
inline constexpr long kEncapsulationStart = 2 * kFieldSize;

/// How many levels deep a TypeCode on a stream may nest.
inline constexpr int kMaxTypeDepth = 128;

constexpr bool is_encapsulated(CORBA::TCKind kind) {
  return is_named(kind) || is_constructed(kind);
}

}  // namespace idl
