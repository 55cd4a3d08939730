#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "orblib/CORBA/src/typecode/typecode.h"

namespace idl {

/// Fingerprints of types, so that a writer compares only the types that may be identical. Two
/// types that `identical` takes for one have the same fingerprint; others rarely do. Each type
/// costs time in proportion to its parameters once, however often it is asked for and however the
/// types refer to each other. The types must outlive these fingerprints, unchanged.
class Fingerprints {
 public:
  std::uint64_t of(const CORBA_TypeCode& type);

 private:
  using Type = const CORBA_TypeCode;

  struct Entry {
    /// What the type says of itself, without the types within it.
    std::uint64_t own;
    /// With the types within it, once it is done.
    std::uint64_t whole;
    /// Whether no path from the type runs round a cycle.
    bool finite = true;
    bool done = false;
  };

  struct Visit {
    Type* type;
    Entry* entry;
    CORBA::ULong next_parameter = 0;
  };

  Entry& enter(Type& type);
  /// What a type within another adds to it. Of a type whose paths never end, only what it says of
  /// itself: the rest would depend on where its cycle was entered.
  static std::uint64_t share_of(const Entry& nested) {
    return nested.done && nested.finite ? nested.whole : nested.own;
  }

  std::unordered_map<Type*, Entry> _entries;
  std::vector<Visit> _open;
};

}  // namespace idl
