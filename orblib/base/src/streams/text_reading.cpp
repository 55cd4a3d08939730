// Reading the text encoding: numbers in decimal with one separator each, strings in quotes.
#include <algorithm>
#include <charconv>
#include <iostream>

#include "orblib/base/src/process/immortal.h"
#include "orblib/base/src/streams/escapes.h"
#include "orblib/base/src/streams/istream.h"

namespace {

// Turns text back into numbers, characters, raw bytes and strings. The reads draw on source(), and
// one that comes up short calls fail(). Strings pass from operator>> or getCString through
// read_text to read_quoted, which decodes the escapes. Values must be read in the order and kinds
// in which they were written, since separators are dropped by position.
constexpr int kEnd = std::istream::traits_type::eof();

/// Unlike the standard extraction, these leave the target alone when they fail.
template <class T>
bool extract(std::istream& source, T& target) {
  base::Transmitted<T> value{};
  if (!(source >> value)) return false;
  target = value;
  return true;
}

bool extract(std::istream& source, unsigned char& target) {
  // Extraction into an unsigned char would take a single character, so the number goes through an
  // int: the text 65 gives 65, not the code of the digit 6.
  int value = 0;
  if (!(source >> value)) return false;
  target = static_cast<unsigned char>(value);
  return true;
}

bool extract(std::istream& source, char& target) {
  if (source >> target) return true;
  target = static_cast<char>(kEnd);
  return false;
}

char read_hex_escape(std::istream& source) {
  std::string digits;
  while (digits.size() < 2 && source.peek() != '\n' && source.peek() != kEnd) {
    digits += static_cast<char>(source.get());
  }
  unsigned int value = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  return static_cast<char>(value);
}

/// The character for which the text after a backslash stands.
char read_escape(std::istream& source) {
  const char letter = static_cast<char>(source.get());
  if (const auto at = base::kEscapeLetters.find(letter); at != std::string_view::npos) {
    return base::kEscapedCharacters[at];
  }
  if (letter == 'x') return read_hex_escape(source);
  // With neither a table letter nor x, the letter is put back as the start of a decimal number.
  // The character after the number is dropped, so \65 and a space give A.
  int value = 0;
  source.unget() >> value;
  source.ignore();
  return static_cast<char>(value);
}

/// Reads a quoted string that must fit in `size` bytes with its terminator. Gives the complaint,
/// or null when there is none.
const char* read_quoted(std::istream& source, std::string& text, std::size_t size) {
  const int opening = (source >> std::ws).get();
  if (opening == kEnd) return "KSistream::getCString: Unexpected EOF\n";
  if (opening != '"') {
    return "KSistream::getCString: Error reading Object from  stream. Make sure your 'write' "
           "function and constructor from stream are correct\n";
  }
  for (int c = source.get(); c != '"'; c = source.get()) {
    if (c == '\n') continue;
    if (c == kEnd || text.size() == size) return "KSistream::getCString: String Overflow\n";
    text += c == '\\' ? read_escape(source) : static_cast<char>(c);
  }
  if (text.size() == size) return "KSistream::getCString: String overflow\n";
  source.ignore();
  return nullptr;
}

}  // namespace

// Without a stream, a shared one that has no buffer stands in, and reads from it fail.
std::istream& KSistream::source() const {
  static const base::Immortal<std::istream> nothing(nullptr);
  return _source ? *_source : *nothing;
}

void KSistream::read_scalars(base::ScalarTarget values, unsigned int count) {
  const auto extract_all = [&](auto* first) {
    return std::all_of(first, first + count, [&](auto& value) { return extract(source(), value); });
  };
  if (!std::visit(extract_all, values)) fail();
  // Extraction skips the separators between values, but the one after the last must go too, or a
  // raw read that follows would start on it.
  source().ignore();
}

void KSistream::read_raw(char* bytes, unsigned int count) {
  if (count != 0 && !source().read(bytes, count)) fail();
}

int KSistream::get() {
  const int c = source().get();
  if (c == kEnd) fail();
  return c;
}

KSistream& KSistream::get(char& c) {
  c = static_cast<char>(get());
  return *this;
}

std::string KSistream::read_bytes(unsigned int count) {
  constexpr std::size_t kStep = 4096;
  std::string bytes;
  while (bytes.size() < count) {
    const std::size_t have = bytes.size();
    // Memory grows only as bytes arrive, so a wrong, huge count fails before all of it is
    // allocated. A count of 10000 is read as 4096, 4096 and 1808.
    const std::size_t step = std::min(kStep, count - have);
    bytes.resize(have + step);
    if (!source().read(&bytes[have], static_cast<std::streamsize>(step))) {
      fail();
      return {};
    }
  }
  return bytes;
}

bool KSistream::read_text(std::string& text, std::size_t size) {
  text.clear();
  const char* complaint = read_quoted(source(), text, size);
  if (!complaint) return true;
  // An overlong string arrives with `size` characters, which leaves no room for the terminator:
  // with size 4, abcd is cut to abc.
  if (!text.empty() && text.size() == size) text.pop_back();
  std::cerr << complaint << std::flush;
  fail();
  return false;
}

KSistream& KSistream::getCString(char* buffer, unsigned int size) {
  std::string text;
  read_text(text, size);
  if (size != 0) std::copy_n(text.c_str(), text.size() + 1, buffer);
  return *this;
}

KSistream& KSistream::operator>>(char*& text) {
  std::string read;
  if (_source == &std::cin) {
    if (!(std::cin >> read)) fail();
    text = copy_to_new_array(read);
    return *this;
  }

  unsigned int size = 0;
  if (!extract(source(), size)) fail();
  // The size counts the terminator: 0 means null, 1 an empty string sent without quotes, and from
  // 2 on a quoted string follows.
  if (size >= 2) {
    read_text(read, size);
  } else {
    source().ignore();
  }
  // Frees the array that `text` held on entry, which must be null or come from new[].
  const std::unique_ptr<char[]> earlier(text);
  text = size == 0 ? nullptr : copy_to_new_array(read);
  return *this;
}

char* KSistream::copy_to_new_array(const std::string& text) {
  auto array = std::make_unique<char[]>(text.size() + 1);
  text.copy(array.get(), text.size());
  return array.release();
}
