// The arithmetic of `hash` and `compare`, which is 32 bits wide on every host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

/// The 31-bit hash of a text. Peers and reports depend on its exact values.
unsigned int strHash(const char* text);

namespace base {

/// `a - b` modulo 2^32, read as a signed number: 0 only when they are equal.
constexpr int difference(std::uint32_t a, std::uint32_t b) { return static_cast<int>(a - b); }

/// What `compare` answers for an object of another class.
inline constexpr int kOtherClass = -1;

/// A 64-bit fingerprint of a text, keyed by a secret that each process draws at random, so that a
/// peer cannot choose texts that share one.
std::size_t text_print(std::string_view text);

/// The keyed hash known as SipHash-2-4, of `text` under the key `k0`, `k1`.
std::uint64_t sip_hash(std::string_view text, std::uint64_t k0, std::uint64_t k1);

/// Folds one more part into a fingerprint, so that the order of the parts counts.
constexpr std::size_t fold(std::size_t print, std::size_t part) {
  return print ^ (part + 0x9E37'79B9'7F4A'7C15 + (print << 6) + (print >> 2));
}

}  // namespace base
