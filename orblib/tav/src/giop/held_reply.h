// What the replies that arrive for waits that cannot collect them yet hold, for the whole process.
#pragma once

#include <cstddef>

namespace tav {

/// The bytes of the reply that a wait holds, counted together with those of every other wait until
/// the wait ends. The count keeps replies for the outer of nested waits, which wait behind the
/// inner ones for as long as the innermost's reply takes, from holding the process's memory
/// without end.
class HeldReply {
 public:
  /// What replies for outer waits may hold together before the next of them is refused.
  static constexpr std::size_t kMostHeld = std::size_t{512} << 20;

  HeldReply() = default;
  ~HeldReply() {
    if (_size != 0) _total -= _size;
  }
  HeldReply(const HeldReply&) = delete;
  HeldReply& operator=(const HeldReply&) = delete;

  /// Counts `size` bytes in place of what was counted before; 0 lets go of them.
  void hold(std::size_t size) {
    _total -= _size;
    _size = size;
    _total += size;
  }

  /// Whether `size` more bytes would pass `kMostHeld`.
  static bool would_pass(std::size_t size) {
    return _total > kMostHeld || size > kMostHeld - _total;
  }

 private:
  static inline std::size_t _total = 0;
  std::size_t _size = 0;
};

}  // namespace tav
