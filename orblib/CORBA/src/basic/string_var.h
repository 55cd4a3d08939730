// The strings that the ORB hands out and takes over, and their holders.
#pragma once

#include <concepts>
#include <cstddef>
#include <iosfwd>
#include <string_view>
#include <utility>

#include "orblib/CORBA/src/basic/types.h"

/// What a default `CORBA_String_var` holds. It is shared: never write to it.
extern char* const kEmptyString;

namespace CORBA {

/// Room for `length` characters and the terminator, not initialised.
char* string_alloc(std::size_t length);
/// A copy for the caller to free; null for null.
char* string_dup(const char* text);
/// Ignores null and `kEmptyString`.
void string_free(char* text);

wchar_t* wstring_alloc(std::size_t length);
wchar_t* wstring_dup(const wchar_t* text);
void wstring_free(wchar_t* text);

/// The hash of every string key of the ORB's tables; 0 for null.
ULong hash(const char* text);

inline Boolean is_nil(const char* text) { return text == nullptr; }

}  // namespace CORBA

namespace idl {

template <class Pointer>
class Element;

/// A terminated copy of `text`, for the caller to free with `CORBA::string_free`.
char* copy_string(std::string_view text);

/// Orders two strings as `strcmp` does, with null before all others.
CORBA::Long compare_strings(const char* a, const char* b);

}  // namespace idl

/// Owns one string, which may be null. A `char*` is adopted; everything else is copied.
class CORBA_String_var {
 public:
  CORBA_String_var() = default;
  CORBA_String_var(std::nullptr_t) : _text(nullptr) {}
  CORBA_String_var(char* adopted) : _text(adopted) {}
  CORBA_String_var(const char* text) : _text(CORBA::string_dup(text)) {}
  template <std::same_as<char*> Pointer>
  CORBA_String_var(const idl::Element<Pointer>& element) : CORBA_String_var(element.in()) {}
  CORBA_String_var(const CORBA_String_var& other) : CORBA_String_var(other.in()) {}
  CORBA_String_var(CORBA_String_var&& other) noexcept
      : _text(std::exchange(other._text, kEmptyString)) {}
  ~CORBA_String_var() { CORBA::string_free(_text); }

  CORBA_String_var& operator=(char* adopted) {
    if (adopted != _text) CORBA::string_free(std::exchange(_text, adopted));
    return *this;
  }
  CORBA_String_var& operator=(std::nullptr_t) { return *this = static_cast<char*>(nullptr); }
  CORBA_String_var& operator=(const char* text) { return *this = CORBA::string_dup(text); }
  template <std::same_as<char*> Pointer>
  CORBA_String_var& operator=(const idl::Element<Pointer>& element) {
    return *this = element.in();
  }
  CORBA_String_var& operator=(const CORBA_String_var& other) { return *this = other.in(); }
  CORBA_String_var& operator=(CORBA_String_var&& other) noexcept {
    std::swap(_text, other._text);
    return *this;
  }

  operator const char*() const { return _text; }
  const char* in() const { return _text; }
  char*& inout() { return _text; }

  /// Frees the string and offers its place to an out parameter.
  char*& out() { return (*this = nullptr)._text; }

  /// Hands the string to the caller and holds null.
  char* _retn() { return std::exchange(_text, nullptr); }

  /// Writes the bare text, or "(null)".
  friend std::ostream& operator<<(std::ostream& out, const CORBA_String_var& text);

 private:
  char* _text = kEmptyString;
};

/// A dictionary key that points at a text which outlives it.
class TAVStringWrapper {
 public:
  TAVStringWrapper(const char* text = nullptr) : _text(text) {}
  const char* text() const { return _text; }

  friend CORBA::ULong hash(const TAVStringWrapper& key) { return CORBA::hash(key._text); }
  friend CORBA::Long compare(const TAVStringWrapper& a, const TAVStringWrapper& b) {
    return idl::compare_strings(a._text, b._text);
  }
  friend bool operator==(const TAVStringWrapper& a, const TAVStringWrapper& b) {
    return compare(a, b) == 0;
  }

 private:
  const char* _text;
};

inline CORBA::ULong hash(const CORBA_String_var& text) { return CORBA::hash(text.in()); }

/// Null sorts before every string.
inline CORBA::Long compare(const CORBA_String_var& a, const CORBA_String_var& b) {
  return idl::compare_strings(a, b);
}

namespace CORBA {
using String_var = CORBA_String_var;
}
