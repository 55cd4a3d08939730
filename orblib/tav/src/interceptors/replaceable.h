#pragma once

#include "orblib/tav/src/containers/var.h"

namespace tav {

/// A buffer on its way along a chain, each of whose members may return another in its place.
template <class Buffer>
class Replaceable {
 public:
  explicit Replaceable(Buffer* original) : _original(original) {}

  Buffer* current() const { return _replacement ? _replacement.get() : _original; }

  /// Adopts what a member returned, unless that is null.
  void offer(Buffer* returned) {
    if (returned) _replacement = returned;
  }

  /// The last buffer returned, with its reference; null when there was none.
  Buffer* result() { return _replacement.release(); }

 private:
  Buffer* _original;
  TAV_var<Buffer> _replacement;
};

}  // namespace tav
