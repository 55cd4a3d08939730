// How CDR lays out a primitive: its width, its alignment and its byte order.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "orblib/CORBA/src/basic/types.h"

/// Reverses the `size` bytes at `data`.
inline void TAVIIOPSwapInPlace(char* data, unsigned long size) {
  for (unsigned long i = 0; i < size / 2; ++i) {
    const char first = data[i];
    data[i] = data[size - 1 - i];
    data[size - 1 - i] = first;
  }
}

/// Reverses the bytes of each of `count` elements of `size` bytes.
inline void TAVIIOPSwapElements(char* data, unsigned long size, unsigned long count) {
  for (unsigned long i = 0; i < count; ++i) TAVIIOPSwapInPlace(data + i * size, size);
}

namespace cdr {

/// The capacity that an encapsulation or a request starts with.
inline constexpr std::size_t kInitialSize = 255;

inline constexpr char kPadByte = ' ';

/// Whether a null string may travel, as a length of 0. Applications know this switch as
/// `TAVORBFactory::stream_null_string`.
extern CORBA::Boolean null_strings;

/// The type that a `T` is converted to for the wire.
template <class T>
struct WireType : std::type_identity<T> {};
template <>
struct WireType<long> : std::type_identity<CORBA::Long> {};
template <>
struct WireType<unsigned long> : std::type_identity<CORBA::ULong> {};
template <>
struct WireType<wchar_t> : std::type_identity<CORBA::UShort> {};
#ifdef __SIZEOF_FLOAT128__
// The wire has IEEE binary128. Hosts without this type have it as their `long double`.
template <>
struct WireType<long double> : std::type_identity<__float128> {};
#endif

template <class T>
using Wire = typename WireType<T>::type;

template <class T>
inline constexpr std::size_t kAlignment = sizeof(Wire<T>) < CORBA::size_maxalign
                                              ? sizeof(Wire<T>)
                                              : CORBA::size_maxalign;

/// The number of bytes from `offset` to the next multiple of `alignment`, a power of two.
constexpr std::size_t padding(std::size_t offset, std::size_t alignment) {
  return -offset & (alignment - 1);
}

/// `value` in the other byte order.
template <class T>
T swapped(T value) {
  if constexpr (sizeof(T) == 2) {
    return std::bit_cast<T>(__builtin_bswap16(std::bit_cast<std::uint16_t>(value)));
  } else if constexpr (sizeof(T) == 4) {
    return std::bit_cast<T>(__builtin_bswap32(std::bit_cast<std::uint32_t>(value)));
  } else if constexpr (sizeof(T) == 8) {
    return std::bit_cast<T>(__builtin_bswap64(std::bit_cast<std::uint64_t>(value)));
  } else {
    TAVIIOPSwapInPlace(reinterpret_cast<char*>(&value), sizeof value);
    return value;
  }
}

}  // namespace cdr
