#pragma once

#include <sys/select.h>

#include <array>
#include <bit>
#include <climits>

/// A set of the descriptors 0 to 4095: laid out as an `fd_set`, which itself ends at 1023.
class dpFdMask {
 public:
  static constexpr int kCapacity = 4096;

  void zero() { _words = {}; }
  void setBit(int fd) { _words[fd / kWordBits] |= bit(fd); }
  void clrBit(int fd) { _words[fd / kWordBits] &= ~bit(fd); }
  int isSet(int fd) const { return (_words[fd / kWordBits] & bit(fd)) != 0; }

  int anySet() const {
    Word all = 0;
    for (const Word word : _words) all |= word;
    return all != 0;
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

  static Word bit(int fd) { return Word{1} << (fd % kWordBits); }

  std::array<Word, kCapacity / kWordBits> _words{};
};
