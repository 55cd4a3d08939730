// Reading the text form. Input that does not parse shows in the wrapped stream's state; a malformed
// string is reported on standard error.
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "orblib/tav/src/marshal/streams.h"
#include "orblib/tav/src/marshal/text_characters.h"

namespace {

constexpr int kEnd = std::char_traits<char>::eof();

void complain(const char* problem) {
  std::cerr << "TAVistream::getCString: " << problem << std::endl;
}

bool open_quotes(std::istream& in) {
  char first = 0;
  if (!(in >> first)) {
    complain("Unexpected EOF");
  } else if (first != '"') {
    complain(
        "Error reading Object from  stream. Make sure your 'write' "
        "function and constructor from stream are correct");
  }
  return first == '"';
}

/// Reads up to the closing quote, but no more than `room` characters. `room` is the writer's word,
/// so nothing is set aside for it.
std::string read_quoted(std::istream& in, std::size_t room) {
  std::string text;
  for (int next = in.get(); next != '"'; next = in.get()) {
    if (next == '\n') continue;
    if (next == kEnd || text.size() == room) {
      complain(next == kEnd ? "Unexpected EOF" : "String Overflow");
      return text;
    }
    text += next == '\\' ? tav::read_escaped(in) : static_cast<char>(next);
  }
  if (text.size() < room) in.ignore();
  return text;
}

/// Reads what follows a string's length, which is not 0.
std::string read_string_body(std::istream& in, CORBA::ULong length) {
  if (length == 1 && in.peek() != '"') {
    in.ignore();
    return {};
  }
  std::string text = open_quotes(in) ? read_quoted(in, length == 1 ? 2 : length) : "";
  if (length > 1 && in.good() && in.peek() == '\n') in.ignore();
  return text;
}

std::string read_word(std::istream& in) {
  std::string word;
  in >> word;
  return word;
}

std::wstring read_wide_word(std::istream& in) {
  std::istringstream word(read_word(in));
  std::wstring text;
  while (word.peek() != kEnd) text += tav::read_utf8(word);
  return text;
}

/// Reads one character of a wide string or array, and the blank after it. White space counts as a
/// character only when it has that blank.
wchar_t read_wide_element(std::istream& in) {
  constexpr std::wstring_view kWhiteSpace = L" \t\n\v\f\r";
  for (;;) {
    const wchar_t next = tav::read_utf8(in);
    const bool has_blank = in.good() && in.peek() == ' ';
    if (has_blank) in.ignore();
    if (has_blank || kWhiteSpace.find(next) == kWhiteSpace.npos) return next;
  }
}

/// Reads the characters of a wide string, and the blank that ends them all.
std::wstring read_wide_characters(std::istream& in, CORBA::ULong count) {
  std::wstring text;
  while (text.size() < count) {
    const wchar_t next = read_wide_element(in);
    if (in.fail()) break;
    text += next;
  }
  in.ignore();
  return text;
}

template <class Text, class T>
void read_as(std::istream& in, T& value) {
  Text read{};
  in >> read;
  value = static_cast<T>(read);
}

template <class T>
void read_value(std::istream& in, T& value) {
  in >> value;
}
void read_value(std::istream& in, unsigned char& value) { read_as<int>(in, value); }
void read_value(std::istream& in, long& value) { read_as<CORBA::Long>(in, value); }
void read_value(std::istream& in, unsigned long& value) { read_as<CORBA::ULong>(in, value); }
void read_value(std::istream& in, wchar_t& value) { value = tav::read_utf8(in >> std::ws); }

}  // namespace

template <class T>
TAVistream& TAVistream::extract(T* values, unsigned int count) {
  for (unsigned int i = 0; i < count; ++i) read_value(stream(), values[i]);
  if (count > 0 && stream().good()) stream().ignore();
  return *this;
}

TAVistream& TAVistream::operator>>(char& value) { return extract(&value, 1); }
TAVistream& TAVistream::operator>>(unsigned char& value) { return extract(&value, 1); }
TAVistream& TAVistream::operator>>(short& value) { return extract(&value, 1); }
TAVistream& TAVistream::operator>>(unsigned short& value) { return extract(&value, 1); }
TAVistream& TAVistream::operator>>(int& value) { return extract(&value, 1); }
TAVistream& TAVistream::operator>>(unsigned int& value) { return extract(&value, 1); }
TAVistream& TAVistream::operator>>(long& value) { return extract(&value, 1); }
TAVistream& TAVistream::operator>>(unsigned long& value) { return extract(&value, 1); }
TAVistream& TAVistream::operator>>(float& value) { return extract(&value, 1); }
TAVistream& TAVistream::operator>>(double& value) { return extract(&value, 1); }
TAVistream& TAVistream::operator>>(long long& value) { return extract(&value, 1); }
TAVistream& TAVistream::operator>>(unsigned long long& value) { return extract(&value, 1); }
TAVistream& TAVistream::operator>>(long double& value) { return extract(&value, 1); }
TAVistream& TAVistream::operator>>(wchar_t& value) { return extract(&value, 1); }

TAVistream& TAVistream::operator>>(char*& text) {
  if (&stream() == &std::cin) {
    text = idl::copy_string(read_word(stream()));
    return *this;
  }
  CORBA::ULong length = 0;
  stream() >> length;
  if (length == 0) stream().ignore();
  char* fresh = length > 0 ? idl::copy_string(read_string_body(stream(), length)) : nullptr;
  CORBA::string_free(std::exchange(text, fresh));
  return *this;
}

TAVistream& TAVistream::operator>>(wchar_t*& text) {
  if (&stream() == &std::cin) {
    text = CORBA::wstring_dup(read_wide_word(stream()).c_str());
    return *this;
  }
  CORBA::ULong length = 0;
  extract(&length, 1);
  const std::wstring read = read_wide_characters(stream(), length > 0 ? length - 1 : 0);
  text = length > 0 ? CORBA::wstring_dup(read.c_str()) : nullptr;
  return *this;
}

TAVistream& TAVistream::getCString(char* buffer, unsigned int size) {
  if (!open_quotes(stream())) return *this;
  const std::string text = read_quoted(stream(), size);
  if (size > 0) buffer[text.copy(buffer, size - 1)] = '\0';
  return *this;
}

int TAVistream::get() { return stream().get(); }
TAVistream& TAVistream::get(char& byte) { return get(&byte, 1); }
TAVistream& TAVistream::get(unsigned char& byte) { return get(&byte, 1); }

TAVistream& TAVistream::get(char* values, unsigned int count) {
  stream().read(values, count);
  return *this;
}

TAVistream& TAVistream::get(unsigned char* values, unsigned int count) {
  return get(reinterpret_cast<char*>(values), count);
}

TAVistream& TAVistream::get(short* values, unsigned int count) { return extract(values, count); }
TAVistream& TAVistream::get(unsigned short* values, unsigned int count) {
  return extract(values, count);
}
TAVistream& TAVistream::get(int* values, unsigned int count) { return extract(values, count); }
TAVistream& TAVistream::get(unsigned int* values, unsigned int count) {
  return extract(values, count);
}
TAVistream& TAVistream::get(long* values, unsigned int count) { return extract(values, count); }
TAVistream& TAVistream::get(unsigned long* values, unsigned int count) {
  return extract(values, count);
}
TAVistream& TAVistream::get(float* values, unsigned int count) { return extract(values, count); }
TAVistream& TAVistream::get(double* values, unsigned int count) { return extract(values, count); }
TAVistream& TAVistream::get(long long* values, unsigned int count) {
  return extract(values, count);
}
TAVistream& TAVistream::get(unsigned long long* values, unsigned int count) {
  return extract(values, count);
}
TAVistream& TAVistream::get(long double* values, unsigned int count) {
  return extract(values, count);
}

TAVistream& TAVistream::get(wchar_t* values, unsigned int count) {
  for (unsigned int i = 0; i < count; ++i) values[i] = read_wide_element(stream());
  return *this;
}

CORBA::Boolean TAVistream::is_available(unsigned long size) {
  std::streambuf* const text = stream().rdbuf();
  if (!text) return size == 0;
  constexpr auto kIn = std::ios_base::in;
  const std::streamoff here(text->pubseekoff(0, std::ios_base::cur, kIn));
  // A stream that cannot seek cannot tell.
  if (here < 0) return true;
  const std::streamoff end(text->pubseekoff(0, std::ios_base::end, kIn));
  text->pubseekpos(here, kIn);
  return end < here || size <= static_cast<unsigned long>(end - here);
}
