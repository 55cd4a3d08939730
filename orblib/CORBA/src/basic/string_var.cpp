#include "orblib/CORBA/src/basic/string_var.h"

#include <cstring>
#include <cwchar>
#include <limits>
#include <new>
#include <ostream>

namespace {

char empty_string[] = "";

template <class Character>
Character* allocate(std::size_t length) {
  if (length == std::numeric_limits<std::size_t>::max()) throw std::bad_array_new_length();
  return new Character[length + 1];
}

}  // namespace

char* const kEmptyString = empty_string;

char* CORBA::string_alloc(std::size_t length) { return allocate<char>(length); }

char* CORBA::string_dup(const char* text) { return text ? idl::copy_string(text) : nullptr; }

void CORBA::string_free(char* text) {
  if (text != kEmptyString) delete[] text;
}

wchar_t* CORBA::wstring_alloc(std::size_t length) { return allocate<wchar_t>(length); }

wchar_t* CORBA::wstring_dup(const wchar_t* text) {
  return text ? std::wcscpy(wstring_alloc(std::wcslen(text)), text) : nullptr;
}

void CORBA::wstring_free(wchar_t* text) { delete[] text; }

CORBA::ULong CORBA::hash(const char* text) {
  constexpr ULong kWithoutTopBit = 0x7fffffff;
  ULong result = 0;
  for (; text && *text; ++text) {
    result = (result << 1) ^ static_cast<ULong>(static_cast<signed char>(*text));
  }
  return result & kWithoutTopBit;
}

char* idl::copy_string(std::string_view text) {
  char* copy = CORBA::string_alloc(text.size());
  copy[text.copy(copy, text.size())] = '\0';
  return copy;
}

CORBA::Long idl::compare_strings(const char* a, const char* b) {
  if (a && b) return std::strcmp(a, b);
  return (a != nullptr) - (b != nullptr);
}

std::ostream& operator<<(std::ostream& out, const CORBA_String_var& text) {
  return out << (text.in() ? text.in() : "(null)");
}
