// Insertion and extraction of the basic types.
#include <algorithm>
#include <cstring>

#include "orblib/CORBA/src/any/any.h"
#include "orblib/CORBA/src/object/object.h"
#include "orblib/CORBA/src/typecode/predefined.h"

using namespace CORBA;

namespace {

// The cell is a new copy of the value, and the final `true` gives it to the Any. `T` is deduced
// from the argument, so it must be the type that the matching extraction casts the cell back to.
template <class T>
void insert_cell(Any& any, TypeCode* type, T value) {
  any._hold(type, new T(value), sizeof(T), true);
}

/// The value of `any` when its type is of exactly `kind`, else null.
template <class T>
T* value_of(const Any& any, TCKind kind) {
  // Aliases are not looked through here, whereas codec.cpp and comparison.cpp choose by the
  // unaliased kind. A matching Any that holds no value also yields null.
  return any._type().kind() == kind ? static_cast<T*>(any._held()) : nullptr;
}

// `T` is the type in the cell and `Target` the caller's. They differ for the native `long`, which
// may be 8 bytes wide: reading a 4-byte `Long` cell as a `long` would run past its end, so the
// value is read as `T` and then converted.
template <class T, class Target>
bool extract_as(const Any& any, TCKind kind, Target& target) {
  const T* const value = value_of<T>(any, kind);
  // On a mismatch the target keeps what it had.
  if (value) target = *value;
  return value != nullptr;
}

template <class T>
bool extract(const Any& any, TCKind kind, T& target) {
  return extract_as<T>(any, kind, target);
}

/// Fills `copy`, which has room for the bound and a terminator.
template <class Character>
Character* fill(Character* copy, const Any::FromText<Character>& text) {
  std::size_t length = 0;
  // The bound is tested before the character, so a text without a terminator is not read beyond
  // it.
  for (; length < text.bound && text.val[length]; ++length) copy[length] = text.val[length];
  // Everything after the text is zeroed, the terminator included. With a bound of 5, "abc" fills
  // places 0 to 2 and zeros fill 3 to 5, while "abcdefg" is cut to "abcde" and place 5 gets the
  // zero.
  std::fill(copy + length, copy + text.bound + 1, Character{});
  return copy;
}

// Hands out the pointer that the Any holds, not a copy, so the caller must not free it. The
// target's bound is measured against the Any's size: "abc" inserted as a plain string has size 4
// and meets the bounds 0 to 4.
template <class Character>
bool extract_text(const Any& any, TCKind kind, Any::ToText<Character> target) {
  if (any._type().kind() != kind) return false;
  target.val = static_cast<Character*>(any._held());
  return target.bound <= static_cast<ULong>(any.size());
}

}  // namespace

// Each insertion pairs a C++ type with the TypeCode whose kind the extraction of the same type
// asks for below. The two lists must change together.
void Any::operator<<=(Short value) { insert_cell(*this, _tc_short_get(), value); }
void Any::operator<<=(UShort value) { insert_cell(*this, _tc_ushort_get(), value); }
void Any::operator<<=(Long value) { insert_cell(*this, _tc_long_get(), value); }
void Any::operator<<=(ULong value) { insert_cell(*this, _tc_ulong_get(), value); }
// The native `long` is stored as a `Long`, under the same TypeCode, so it can be extracted as
// either. Where `long` is wider, only what fits a `Long` is kept.
void Any::operator<<=(long value) { *this <<= static_cast<Long>(value); }
void Any::operator<<=(unsigned long value) { *this <<= static_cast<ULong>(value); }
void Any::operator<<=(LongLong value) { insert_cell(*this, _tc_longlong_get(), value); }
void Any::operator<<=(ULongLong value) { insert_cell(*this, _tc_ulonglong_get(), value); }
void Any::operator<<=(Float value) { insert_cell(*this, _tc_float_get(), value); }
void Any::operator<<=(Double value) { insert_cell(*this, _tc_double_get(), value); }
void Any::operator<<=(LongDouble value) { insert_cell(*this, _tc_longdouble_get(), value); }
// The wrappers tell apart IDL types that may share one C++ type, which overloading alone could not
// do.
void Any::operator<<=(from_boolean value) { insert_cell(*this, _tc_boolean_get(), value.val); }
void Any::operator<<=(from_octet value) { insert_cell(*this, _tc_octet_get(), value.val); }
void Any::operator<<=(from_char value) { insert_cell(*this, _tc_char_get(), value.val); }
void Any::operator<<=(from_wchar value) { insert_cell(*this, _tc_wchar_get(), value.val); }

// The size counts the terminator, so "abc" has size 4 and "" has size 1. A null text has size 0.
void Any::operator<<=(const char* text) {
  const std::size_t size = text ? std::strlen(text) + 1 : 0;
  _hold(_tc_string_get(), string_dup(text), static_cast<Long>(size), true);
}

// The size is the bound, whatever the length of the text: "abc" with a bound of 5 has size 5. With
// `nocopy`, or for a null text, the given pointer itself is held and the Any is told not to own
// it.
void Any::operator<<=(from_string text) {
  const bool copies = text.val && !text.nocopy;
  char* const held = copies ? fill(string_alloc(text.bound), text) : text.val;
  _hold(_tc_string_get(), held, static_cast<Long>(text.bound), copies);
}

void Any::operator<<=(from_wstring text) {
  const bool copies = text.val && !text.nocopy;
  wchar_t* const held = copies ? fill(wstring_alloc(text.bound), text) : text.val;
  // `copies` adds 1 for the terminator of a copy: a bound of 5 gives size 6 when copied and 5 when
  // not.
  _hold(_tc_wstring_get(), held, static_cast<Long>(text.bound + copies), copies);
}

// The size is 0, since the nested Any is reached through its own type and not as a run of bytes.
void Any::operator<<=(const Any& value) { _hold(_tc_any_get(), new Any(value), 0, true); }

Boolean Any::operator>>=(Short& target) const { return extract(*this, tk_short, target); }
Boolean Any::operator>>=(UShort& target) const { return extract(*this, tk_ushort, target); }
Boolean Any::operator>>=(Long& target) const { return extract(*this, tk_long, target); }
Boolean Any::operator>>=(ULong& target) const { return extract(*this, tk_ulong, target); }
// Reads the cell as the `Long` that was stored and widens it afterwards.
Boolean Any::operator>>=(long& target) const { return extract_as<Long>(*this, tk_long, target); }
Boolean Any::operator>>=(unsigned long& target) const {
  return extract_as<ULong>(*this, tk_ulong, target);
}
Boolean Any::operator>>=(LongLong& target) const { return extract(*this, tk_longlong, target); }
Boolean Any::operator>>=(ULongLong& target) const { return extract(*this, tk_ulonglong, target); }
Boolean Any::operator>>=(Float& target) const { return extract(*this, tk_float, target); }
Boolean Any::operator>>=(Double& target) const { return extract(*this, tk_double, target); }
Boolean Any::operator>>=(LongDouble& target) const { return extract(*this, tk_longdouble, target); }
// The wrapper is passed by value, but the result still reaches the caller's variable through its
// `ref`.
Boolean Any::operator>>=(to_boolean target) const { return extract(*this, tk_boolean, target.ref); }
Boolean Any::operator>>=(to_octet target) const { return extract(*this, tk_octet, target.ref); }
Boolean Any::operator>>=(to_char target) const { return extract(*this, tk_char, target.ref); }
Boolean Any::operator>>=(to_wchar target) const { return extract(*this, tk_wchar, target.ref); }
Boolean Any::operator>>=(to_string target) const { return extract_text(*this, tk_string, target); }
Boolean Any::operator>>=(to_wstring target) const {
  return extract_text(*this, tk_wstring, target);
}
Boolean Any::operator>>=(Any& target) const { return extract(*this, tk_any, target); }

// The caller gets a copy of its own to free, unlike with `to_string`, which lends the Any's text.
Boolean Any::operator>>=(char*& target) const {
  if (_type_code->kind() != tk_string) return false;
  target = string_dup(static_cast<const char*>(_value));
  return true;
}

// The caller gets a reference of its own to release. Without a value the target stays as it was.
Boolean Any::operator>>=(TypeCode*& target) const {
  TypeCode* const type = value_of<TypeCode>(*this, tk_TypeCode);
  if (type) target = TypeCode::_duplicate(type);
  return type != nullptr;
}

// Tests the kind alone and not the pointer, because nil is a valid object reference: an Any that
// holds nil answers true.
Boolean Any::operator>>=(to_object target) const {
  if (_type_code->kind() != tk_objref) return false;
  target.ref = Object::_duplicate(static_cast<Object*>(_value));
  return true;
}
