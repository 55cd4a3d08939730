#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace test {

using Bytes = std::vector<std::uint8_t>;

/// Hand-written bytes: pairs of hexadecimal digits, and text between single quotes, with any
/// spacing, as in hex("'GIOP' 01 00 00 00 0000000c").
Bytes hex(std::string_view notation);

Bytes bytes_of(const void* data, std::size_t size);
inline Bytes bytes_of(std::string_view text) { return bytes_of(text.data(), text.size()); }

/// Hexadecimal digits in groups of four bytes, which make a failed comparison readable.
std::string to_hex(const Bytes& bytes);

Bytes operator+(Bytes front, const Bytes& back);

}  // namespace test
