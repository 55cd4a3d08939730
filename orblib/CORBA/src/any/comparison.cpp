// The order and the hash of Anys.
#include "orblib/CORBA/src/any/comparison.h"

#include <cstring>
#include <cwchar>
#include <string_view>

#include "orblib/CORBA/src/any/cell.h"
#include "orblib/CORBA/src/basic/octet_sequence.h"
#include "orblib/CORBA/src/object/object.h"
#include "orblib/CORBA/src/typecode/typecode.h"

namespace {

// The cast is unchecked, so callers look at the kind first.
template <class T>
T* held(const CORBA_Any& any) {
  return static_cast<T*>(any._held());
}

// Size decides before content: a block of 8 bytes comes before one of 12, with -4, whatever they
// hold. Only equal sizes reach `memcmp`, which may therefore read the same length from both.
long compare_blocks(const CORBA_Any& a, const CORBA_Any& b) {
  if (a.size() != b.size()) return long{a.size()} - b.size();
  return a.size() > 0 ? std::memcmp(a._held(), b._held(), a.size()) : 0;
}

/// The bytes within the size that can differ from zero. A string may end long before its size.
std::string_view hashed_bytes(const CORBA_Any& any) {
  const CORBA::TCKind kind = any._type()._unaliased().kind();
  if (!any._held()) return {};
  // Bytes that the type leaves unused may differ between equal values, so they must stay out of
  // the hash.
  if (idl::is_cell(kind)) return idl::cell_bytes(kind, any._held());

  const auto size = static_cast<std::size_t>(any.size());
  // A bounded string is padded with zeros: "abc" inserted with bound 5 has size 5, but 3 bytes are
  // hashed.
  if (kind == CORBA::tk_string) return {held<char>(any), strnlen(held<char>(any), size)};
  if (kind == CORBA::tk_wstring) {
    const std::size_t length = wcsnlen(held<wchar_t>(any), size);
    return std::string_view(held<char>(any), length * sizeof(wchar_t)).substr(0, size);
  }
  return {held<char>(any), size};
}

}  // namespace

long idl::compare_values(const CORBA_Any& a, const CORBA_Any& b) {
  const CORBA::TCKind kind = a._type()._unaliased().kind();
  // A null or void Any may keep a pointer that it was given, but has no value.
  if (!has_value_form(kind) || kind == CORBA::tk_null || kind == CORBA::tk_void) return 0;
  // A missing value against a present one gives 0 - 1 = -1, and two missing ones give 0. Below
  // this line both pointers can be dereferenced.
  if (!a._held() || !b._held()) return (a._held() != nullptr) - (b._held() != nullptr);
  // Compares bytes, not numbers. The order is consistent but not numeric: on a little-endian
  // machine 256 comes before 1, because its first byte is 0.
  if (is_cell(kind)) return cell_bytes(kind, a._held()).compare(cell_bytes(kind, b._held()));

  switch (kind) {
    case CORBA::tk_string:
      return std::strcmp(held<char>(a), held<char>(b));
    case CORBA::tk_wstring:
      return std::wcscmp(held<wchar_t>(a), held<wchar_t>(b));
    case CORBA::tk_any:
      return compare(*held<CORBA_Any>(a), *held<CORBA_Any>(b));
    case CORBA::tk_TypeCode:
      return compare(held<CORBA_TypeCode>(a), held<CORBA_TypeCode>(b));
    case CORBA::tk_Principal:
      return compare(*held<CORBA_OctetSequence>(a), *held<CORBA_OctetSequence>(b));
    case CORBA::tk_objref:
      return compare(held<CORBA_Object>(a), held<CORBA_Object>(b));
    default:
      return compare_blocks(a, b);
  }
}

long compare(const CORBA_Any& a, const CORBA_Any& b) {
  // Types decide first, which also meets the demand of `compare_values` for equal types.
  const int by_type = compare(&a._type(), &b._type());
  return by_type != 0 ? by_type : idl::compare_values(a, b);
}

CORBA::ULong hash(const CORBA_Any& any) {
  // Values held with size 0, such as a nested Any, all hash to 0 and are told apart by `compare`
  // alone.
  if (any.size() < 1) return 0;
  auto result = static_cast<CORBA::ULong>(any.size());
  // Bytes are sign-extended, so 0xFF flips all 32 bits and not just the low 8. A `Long` of 1
  // hashes to 4 ^ 1 = 5.
  for (const signed char byte : hashed_bytes(any)) result ^= static_cast<CORBA::ULong>(byte);
  return result;
}
