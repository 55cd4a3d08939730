// The basic types of the language mapping, with the widths that they have on the wire.
#pragma once

#include <bit>
#include <cstdint>

namespace CORBA {

using Boolean = unsigned char;
using Char = char;
using WChar = wchar_t;
using Octet = unsigned char;
using Short = std::int16_t;
using UShort = std::uint16_t;
using Long = std::int32_t;
using ULong = std::uint32_t;
using LongLong = long long;
using ULongLong = unsigned long long;
using Float = float;
using Double = double;
using LongDouble = long double;

/// The host's byte-order flag as GIOP counts: 0 big-endian, 1 little-endian.
inline constexpr Boolean ByteOrder = std::endian::native == std::endian::little;

/// Sizes in CDR. Each is also its type's alignment, up to `size_maxalign`.
inline constexpr ULong size_char = 1;
inline constexpr ULong size_uchar = 1;
inline constexpr ULong size_short = 2;
inline constexpr ULong size_ushort = 2;
inline constexpr ULong size_int = 4;
inline constexpr ULong size_uint = 4;
inline constexpr ULong size_long = 4;
inline constexpr ULong size_ulong = 4;
inline constexpr ULong size_float = 4;
inline constexpr ULong size_double = 8;
inline constexpr ULong size_longlong = 8;
inline constexpr ULong size_ulonglong = 8;
inline constexpr ULong size_longdouble = 16;
inline constexpr ULong size_wchar = 2;
inline constexpr ULong size_maxalign = 8;

}  // namespace CORBA
