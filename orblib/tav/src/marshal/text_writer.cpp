// Writing the text form: every value is followed by one blank.
#include <cstring>
#include <cwchar>
#include <iostream>

#include "orblib/tav/src/marshal/streams.h"
#include "orblib/tav/src/marshal/text_characters.h"

namespace {

/// Whether strings go to `out` as they are, for a person to read.
bool takes_bare_strings(const std::ostream& out) {
  return &out == &std::cout || &out == &std::cerr;
}

template <class T>
TAVostream& write_each(TAVostream& out, const T* values, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) out << values[i];
  return out;
}

}  // namespace

template <class T>
TAVostream& TAVostream::insert(T value) {
  stream() << value << ' ';
  return *this;
}

TAVostream& TAVostream::operator<<(char value) { return insert(value); }
TAVostream& TAVostream::operator<<(unsigned char value) { return insert<int>(value); }
TAVostream& TAVostream::operator<<(short value) { return insert(value); }
TAVostream& TAVostream::operator<<(unsigned short value) { return insert(value); }
TAVostream& TAVostream::operator<<(int value) { return insert(value); }
TAVostream& TAVostream::operator<<(unsigned int value) { return insert(value); }
TAVostream& TAVostream::operator<<(long value) { return insert<CORBA::Long>(value); }
TAVostream& TAVostream::operator<<(unsigned long value) { return insert<CORBA::ULong>(value); }
TAVostream& TAVostream::operator<<(float value) { return insert<double>(value); }
TAVostream& TAVostream::operator<<(double value) { return insert(value); }
TAVostream& TAVostream::operator<<(long long value) { return insert(value); }
TAVostream& TAVostream::operator<<(unsigned long long value) { return insert(value); }
TAVostream& TAVostream::operator<<(long double value) { return insert(value); }

TAVostream& TAVostream::operator<<(wchar_t value) {
  tav::write_utf8(stream(), value);
  return put(' ');
}

TAVostream& TAVostream::operator<<(const char* text) {
  if (takes_bare_strings(stream())) {
    stream() << (text ? text : "(null)");
    return *this;
  }
  const std::size_t length = text ? std::strlen(text) + 1 : 0;
  stream() << length;
  return length > 1 ? putCString(text) : put(' ');
}

TAVostream& TAVostream::putCString(const char* text) {
  put('"');
  for (; text && *text; ++text) tav::write_escaped(stream(), *text);
  return put("\"\n", 2);
}

TAVostream& TAVostream::operator<<(const wchar_t* text) {
  if (takes_bare_strings(stream())) {
    for (text = text ? text : L"(null)"; *text; ++text) tav::write_utf8(stream(), *text);
  } else {
    // The length counts as a narrow string's does: with the terminator, and 0 for null.
    const std::size_t characters = text ? std::wcslen(text) : 0;
    insert(text ? characters + 1 : 0);
    write_each(*this, text, characters);
  }
  return put(' ');
}

TAVostream& TAVostream::put(char byte) {
  stream().put(byte);
  return *this;
}

TAVostream& TAVostream::put(const char* values, unsigned int count) {
  stream().write(values, count);
  return *this;
}

TAVostream& TAVostream::put(const unsigned char* values, unsigned int count) {
  return put(reinterpret_cast<const char*>(values), count);
}

TAVostream& TAVostream::put(const short* values, unsigned int count) {
  return write_each(*this, values, count);
}
TAVostream& TAVostream::put(const unsigned short* values, unsigned int count) {
  return write_each(*this, values, count);
}
TAVostream& TAVostream::put(const int* values, unsigned int count) {
  return write_each(*this, values, count);
}
TAVostream& TAVostream::put(const unsigned int* values, unsigned int count) {
  return write_each(*this, values, count);
}
TAVostream& TAVostream::put(const long* values, unsigned int count) {
  return write_each(*this, values, count);
}
TAVostream& TAVostream::put(const unsigned long* values, unsigned int count) {
  return write_each(*this, values, count);
}
TAVostream& TAVostream::put(const float* values, unsigned int count) {
  return write_each(*this, values, count);
}
TAVostream& TAVostream::put(const double* values, unsigned int count) {
  return write_each(*this, values, count);
}
TAVostream& TAVostream::put(const long long* values, unsigned int count) {
  return write_each(*this, values, count);
}
TAVostream& TAVostream::put(const unsigned long long* values, unsigned int count) {
  return write_each(*this, values, count);
}
TAVostream& TAVostream::put(const long double* values, unsigned int count) {
  return write_each(*this, values, count);
}
TAVostream& TAVostream::put(const wchar_t* values, unsigned int count) {
  return write_each(*this, values, count);
}
