/*
 * Computes two kinds of text hash. strHash is unkeyed and gives the same value in any process,
 * while text_print runs sip_hash under a key drawn once per process, so its results mean nothing
 * in another process or a later run. sip_hash feeds the text to the mixer in words of eight bytes
 * and then closes it with a last word.
 */
#include "orblib/base/src/object/hash.h"

#include <array>
#include <bit>
#include <random>

unsigned int strHash(const char* text) {
  std::uint32_t hash = 0;
  for (const char c : std::string_view(text)) {
    // The cast to signed char makes bytes from 0x80 up extend alike on hosts where char is
    // unsigned. For "ab": 97 doubled is 194, and 194 ^ 98 gives 160.
    hash = (hash << 1) ^ static_cast<std::uint32_t>(static_cast<signed char>(c));
  }
  return hash & 0x7FFF'FFFF;
}

namespace base {
namespace {

using Word = std::uint64_t;

/// Drawn once, on first use.
const std::array<Word, 2>& secret() {
  static const std::array<Word, 2> key = [] {
    std::random_device chance;
    // One draw gives 32 bits, so two make a word.
    const auto draw = [&chance] { return (Word{chance()} << 32) | chance(); };
    return std::array<Word, 2>{draw(), draw()};
  }();
  return key;
}

class Sip {
 public:
  Sip(Word k0, Word k1)
      : _v{k0 ^ 0x736f'6d65'7073'6575, k1 ^ 0x646f'7261'6e64'6f6d, k0 ^ 0x6c79'6765'6e65'7261,
           k1 ^ 0x7465'6462'7974'6573} {}

  void absorb(Word word) {
    _v[3] ^= word;
    rounds(2);
    _v[0] ^= word;
  }

  Word finish() {
    _v[2] ^= 0xff;
    rounds(4);
    return _v[0] ^ _v[1] ^ _v[2] ^ _v[3];
  }

 private:
  void rounds(int count) {
    auto& [v0, v1, v2, v3] = _v;
    for (int round = 0; round < count; ++round) {
      v0 += v1;
      v1 = std::rotl(v1, 13) ^ v0;
      v0 = std::rotl(v0, 32);
      v2 += v3;
      v3 = std::rotl(v3, 16) ^ v2;
      v0 += v3;
      v3 = std::rotl(v3, 21) ^ v0;
      v2 += v1;
      v1 = std::rotl(v1, 17) ^ v2;
      v2 = std::rotl(v2, 32);
    }
  }

  std::array<Word, 4> _v;
};

/// The bytes from `at` on, at most eight, as a little-endian word.
Word word_at(std::string_view text, std::size_t at, std::size_t count) {
  Word word = 0;
  for (std::size_t i = 0; i < count; ++i) {
    word |= Word{static_cast<unsigned char>(text[at + i])} << (8 * i);
  }
  return word;
}

}  // namespace

std::size_t text_print(std::string_view text) {
  const auto& [k0, k1] = secret();
  return sip_hash(text, k0, k1);
}

std::uint64_t sip_hash(std::string_view text, std::uint64_t k0, std::uint64_t k1) {
  Sip sip(k0, k1);
  const std::size_t whole = text.size() / 8 * 8;
  for (std::size_t at = 0; at < whole; at += 8) sip.absorb(word_at(text, at, 8));
  // Absorbed even when no bytes are left over. For 11 bytes, one full word goes first, then this
  // one with the last 3 bytes and 11 in its top byte.
  sip.absorb(word_at(text, whole, text.size() - whole) | (Word{text.size()} << 56));
  return sip.finish();
}

}  // namespace base
