#pragma once

#include "orblib/tav/src/containers/resource.h"

namespace idl {

/// Base of the objects of dynamic invocation, which are shared by pointer and never copied. A new
/// one has one reference, its creator's.
template <class Self>
class Counted : public TAVResource {
 public:
  Counted() = default;
  Counted(const Counted&) = delete;
  Counted& operator=(const Counted&) = delete;

  /// Adds a reference. Ignores null.
  static Self* _duplicate(Self* shared) {
    if (shared) shared->_ref();
    return shared;
  }
  static Self* _nil() { return nullptr; }
};

}  // namespace idl
