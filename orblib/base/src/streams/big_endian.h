// Scalars as the binary encoding stores them, most significant byte first.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>

#include "orblib/base/src/streams/scalars.h"

namespace base {

#if LDBL_MANT_DIG == 113
using Binary128 = long double;
#else
using Binary128 = __float128;
#endif

template <class T>
using Stored = std::conditional_t<std::same_as<T, long double>, Binary128, Transmitted<T>>;

/// Writes `sizeof(Stored<T>)` bytes.
template <class T>
void store_big_endian(char* place, T value) {
  auto bytes = std::bit_cast<std::array<char, sizeof(Stored<T>)>>(static_cast<Stored<T>>(value));
  if constexpr (std::endian::native == std::endian::little)
    std::reverse(bytes.begin(), bytes.end());
  std::copy(bytes.begin(), bytes.end(), place);
}

template <class T>
T load_big_endian(const char* place) {
  std::array<char, sizeof(Stored<T>)> bytes{};
  std::copy_n(place, bytes.size(), bytes.begin());
  if constexpr (std::endian::native == std::endian::little)
    std::reverse(bytes.begin(), bytes.end());
  return static_cast<T>(std::bit_cast<Stored<T>>(bytes));
}

}  // namespace base
