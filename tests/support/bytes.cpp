#include "tests/support/bytes.h"

#include <cctype>
#include <charconv>
#include <stdexcept>

namespace test {

Bytes hex(std::string_view notation) {
  Bytes bytes;
  bool quoted = false;
  for (std::size_t i = 0; i < notation.size(); ++i) {
    const auto c = static_cast<unsigned char>(notation[i]);
    if (c == '\'') {
      quoted = !quoted;
    } else if (quoted) {
      bytes.push_back(c);
    } else if (!std::isspace(c)) {
      const std::string_view pair = notation.substr(i++, 2);
      const char* end = std::from_chars(pair.begin(), pair.end(), bytes.emplace_back(), 16).ptr;
      if (end - pair.begin() != 2) throw std::invalid_argument("not a byte: " + std::string(pair));
    }
  }
  return bytes;
}

Bytes bytes_of(const void* data, std::size_t size) {
  const auto* first = static_cast<const std::uint8_t*>(data);
  return {first, first + size};
}

std::string to_hex(const Bytes& bytes) {
  constexpr std::string_view kDigits = "0123456789abcdef";
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i != 0 && i % 4 == 0) text += ' ';
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 0xF];
  }
  return text;
}

Bytes operator+(Bytes front, const Bytes& back) {
  front.insert(front.end(), back.begin(), back.end());
  return front;
}

}  // namespace test
