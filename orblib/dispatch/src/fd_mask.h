#pragma once

#include <sys/select.h>

#include <algorithm>
#include <array>
#include <bit>
#include <climits>

/// A set of the descriptors 0 to 4095: laid out as an `fd_set`, which itself ends at 1023.
class dpFdMask {
 public:
  static constexpr int kCapacity = 4096;

  void zero() { _words = {}; }
  void setBit(int fd) { _words[word_of(fd)] |= bit(fd); }
  void clrBit(int fd) { _words[word_of(fd)] &= ~bit(fd); }
  int isSet(int fd) const { return (_words[word_of(fd)] & bit(fd)) != 0; }

  int anySet() const {
    Word all = 0;
    for (const Word word : _words) all |= word;
    return all != 0;
  }

  /// Whether the set holds a descriptor below `end`, or one in the same word as those: for a set
  /// with none at `end` or above, the same as `anySet`, and cheaper for a low `end`.
  int anySetBelow(int end) const {
    Word all = 0;
    for (int word = 0; word < wordsBelow(end); ++word) all |= _words[word];
    return all != 0;
  }

  /// Takes over the descriptors below `end` from `other`, by whole words; above those, the set
  /// keeps what it held.
  void assignBelow(const dpFdMask& other, int end) {
    for (int word = 0; word < wordsBelow(end); ++word) _words[word] = other._words[word];
  }

  /// The lowest descriptor from `fd` up to `end` that is in any of the three sets, else `end`.
  static int nextSet(int fd, int end, const dpFdMask& a, const dpFdMask& b, const dpFdMask& c) {
    const int first = word_of(fd);
    for (int word = first; word < wordsBelow(end); ++word) {
      Word all = a._words[word] | b._words[word] | c._words[word];
      if (word == first) all &= ~(bit(fd) - 1);
      if (all != 0) return std::min(end, word * kWordBits + std::countr_zero(all));
    }
    return end;
  }

  /// Whether none of the three sets holds a descriptor below `end`.
  static bool noneBelow(int end, const dpFdMask& a, const dpFdMask& b, const dpFdMask& c) {
    Word all = 0;
    for (int word = 0; word < end / kWordBits; ++word) {
      all |= a._words[word] | b._words[word] | c._words[word];
    }
    if (end % kWordBits != 0) {
      const int last = end / kWordBits;
      all |= (a._words[last] | b._words[last] | c._words[last]) & (bit(end) - 1);
    }
    return all == 0;
  }

  int numSet() const {
    int count = 0;
    for (const Word word : _words) count += std::popcount(word);
    return count;
  }

  /// The set as an argument of `select`; not for the `FD_` macros.
  fd_set* native() { return reinterpret_cast<fd_set*>(_words.data()); }

 private:
  using Word = unsigned long;
  static constexpr int kWordBits = sizeof(Word) * CHAR_BIT;

  // Descriptors and ends are never negative, and unsigned, the arithmetic is a shift or a mask.
  static int word_of(int fd) { return static_cast<int>(static_cast<unsigned>(fd) / kWordBits); }
  static Word bit(int fd) { return Word{1} << (static_cast<unsigned>(fd) % kWordBits); }
  static constexpr int wordsBelow(int end) {
    return static_cast<int>((static_cast<unsigned>(end) + kWordBits - 1) / kWordBits);
  }

  std::array<Word, kCapacity / kWordBits> _words{};
};
