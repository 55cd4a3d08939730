// Writing the text encoding: numbers in decimal with one separator each, strings in quotes.
#include <iostream>
#include <span>

#include "orblib/base/src/process/immortal.h"
#include "orblib/base/src/streams/escapes.h"
#include "orblib/base/src/streams/ostream.h"

namespace {

// Writes numbers, raw bytes and strings in the form that the text reader takes back, all through
// sink(). A string goes from operator<<, which puts its length first, to putCString, which adds
// the quotes and has write_escaped encode it character by character.
constexpr char kSeparator = ' ';

template <class T>
base::Transmitted<T> printable(T value) {
  return static_cast<base::Transmitted<T>>(value);
}

// Widened so that the stream prints the number 65 and not the letter A.
unsigned int printable(unsigned char value) { return value; }

void write_escaped(std::ostream& sink, char c) {
  constexpr std::string_view kHexDigits = "0123456789abcdef";
  // A negative char would give negative indexes into the hex digits; as unsigned, byte 233 becomes
  // \xe9.
  const auto byte = static_cast<unsigned char>(c);
  if (const auto at = base::kEscapedCharacters.find(c); at != std::string_view::npos) {
    sink << '\\' << base::kEscapeLetters[at];
  } else if (byte >= ' ' && byte <= '~') {
    sink << c;
  } else {
    sink << "\\x" << kHexDigits[byte / 16] << kHexDigits[byte % 16];
  }
}

}  // namespace

std::ostream& KSostream::sink() const {
  static const base::Immortal<std::ostream> nowhere(nullptr);
  return _sink ? *_sink : *nowhere;
}

KSostream& KSostream::write_scalars(base::ScalarSource values, unsigned int count) {
  const auto write_all = [&](const auto* first) {
    for (const auto value : std::span(first, count)) sink() << printable(value) << kSeparator;
  };
  std::visit(write_all, values);
  return *this;
}

KSostream& KSostream::write_raw(const char* bytes, unsigned int count) {
  sink().write(bytes, count);
  return *this;
}

KSostream& KSostream::put(char c) {
  sink().put(c);
  return *this;
}

KSostream& KSostream::operator<<(const char* text) {
  const std::string_view characters = text ? text : "";
  // The console gets plain text, without length, quotes or escapes.
  if (_sink == &std::cout || _sink == &std::cerr) {
    sink() << characters << kSeparator;
    return *this;
  }
  // The length counts the terminator, which tells null (0) from an empty string (1). The text abc
  // becomes 4"abc" and a line feed.
  sink() << (text ? characters.size() + 1 : 0);
  return characters.empty() ? put(kSeparator) : putCString(text);
}

KSostream& KSostream::putCString(const char* text) {
  sink() << '"';
  for (const char c : std::string_view(text ? text : "")) write_escaped(sink(), c);
  sink() << "\"\n";
  return *this;
}
