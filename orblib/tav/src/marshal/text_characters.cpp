#include "orblib/tav/src/marshal/text_characters.h"

#include <bit>
#include <cstdlib>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>

namespace {

/// The characters with an escape of their own, and the letter that stands for each.
constexpr std::string_view kEscaped = "\n\t\b\r\f\\\"{}";
constexpr std::string_view kEscapeLetters = "ntbrf\\\"[]";

constexpr char32_t kReplacement = 0xfffd;
constexpr char32_t kLastCodePoint = 0x10ffff;

/// A byte after the first of a UTF-8 sequence is this mark and six bits.
constexpr int kFollowerMark = 0x80;
constexpr int kFollowerBits = 6;
constexpr int kFollowerMask = (1 << kFollowerBits) - 1;

char read_hexadecimal(std::istream& in) {
  std::string digits;
  while (digits.size() < 2 && in.peek() != '\n' && in.good()) digits += static_cast<char>(in.get());
  return static_cast<char>(std::strtol(digits.c_str(), nullptr, 16));
}

}  // namespace

void tav::write_escaped(std::ostream& out, char character) {
  constexpr std::string_view kDigits = "0123456789abcdef";
  const auto byte = static_cast<unsigned char>(character);
  if (const auto index = kEscaped.find(character); index != kEscaped.npos) {
    out.put('\\').put(kEscapeLetters[index]);
  } else if (byte >= ' ' && byte <= '~') {
    out.put(character);
  } else {
    out.put('\\').put('x').put(kDigits[byte / 16]).put(kDigits[byte % 16]);
  }
}

char tav::read_escaped(std::istream& in) {
  char letter = 0;
  if (!in.get(letter)) return 0;
  if (const auto index = kEscapeLetters.find(letter); index != kEscapeLetters.npos) {
    return kEscaped[index];
  }
  if (letter == 'x') return read_hexadecimal(in);
  int decimal = 0;
  in.unget() >> decimal;
  in.ignore();
  return static_cast<char>(decimal);
}

void tav::write_utf8(std::ostream& out, wchar_t character) {
  auto code = static_cast<char32_t>(character);
  if (code > kLastCodePoint) code = kReplacement;
  int followers = (code > 0x7f) + (code > 0x7ff) + (code > 0xffff);
  // The first byte of a longer sequence begins with a 1 for each of its bytes.
  const unsigned length_mark = followers > 0 ? 0xff00 >> (followers + 1) : 0;
  out.put(static_cast<char>(length_mark | code >> kFollowerBits * followers));
  while (followers-- > 0) {
    out.put(static_cast<char>(kFollowerMark | (code >> kFollowerBits * followers & kFollowerMask)));
  }
}

wchar_t tav::read_utf8(std::istream& in) {
  char byte = 0;
  in.get(byte);
  const auto first = static_cast<unsigned char>(byte);
  const int length = std::countl_one(first);
  if (length == 0) return first;
  if (length == 1 || length > 4) return kReplacement;
  char32_t code = first & 0xff >> length;
  for (int i = 1; i < length; ++i) {
    if ((in.peek() & ~kFollowerMask) != kFollowerMark) return kReplacement;
    code = code << kFollowerBits | (in.get() & kFollowerMask);
  }
  return static_cast<wchar_t>(code > kLastCodePoint ? kReplacement : code);
}
