// The arithmetic of `hash` and `compare`, which is 32 bits wide on every host.
#pragma once

#include <cstddef>
#include <cstdint>

/// The 31-bit hash of a text. Peers and reports depend on its exact values.
unsigned int strHash(const char* text);

namespace base {

/// `a - b` modulo 2^32, read as a signed number: 0 only when they are equal.
constexpr int difference(std::uint32_t a, std::uint32_t b) { return static_cast<int>(a - b); }

/// What `compare` answers for an object of another class.
inline constexpr int kOtherClass = -1;

/// Folds one more part into a fingerprint, so that the order of the parts counts.
constexpr std::size_t fold(std::size_t print, std::size_t part) {
  return print ^ (part + 0x9E37'79B9'7F4A'7C15 + (print << 6) + (print >> 2));
}

}  // namespace base
