#pragma once

#include <iosfwd>
#include <utility>

#include "orblib/CORBA/src/basic/wire.h"
#include "orblib/CORBA/src/typecode/kind.h"

class CORBA_MarshalOutBuffer;
class CORBA_Object;
class CORBA_TypeCode;

/// A value of any type, with its TypeCode. What the value pointer leads to depends on the kind
/// under the aliases:
///
///  - a number, character, boolean or enumerator: a cell of its `CORBA::` type, made by `new`;
///  - a string or wide string: its characters;
///  - an Any, TypeCode, principal or object reference: that object, of which one reference is held;
///  - a structure, exception, union, sequence or array: a block from `string_alloc` with the value
///    as CDR in the host's byte order, and the TypeCodes within it in the form that the process
///    wrote (`TAVORBFactory::dii_compat`) when the Any took the block.
///
/// An Any may lack the value that its type calls for. It then refuses extraction, raises
/// CORBA_BAD_PARAM when written, and has copies without a value. A nil TypeCode raises
/// CORBA_BAD_PARAM wherever one is passed.
class CORBA_Any {
 public:
  /// Of type `tk_null`.
  CORBA_Any();
  /// A deep copy. Raises CORBA_INTERNAL for a kind that has no values.
  CORBA_Any(const CORBA_Any& other);
  /// As `replace`, but a null Any or TypeCode becomes an empty one, and a value of `tk_null` or
  /// `tk_void` stays in its field, unread and never freed.
  CORBA_Any(CORBA_TypeCode* type, void* value, CORBA::Boolean release = 0);
  CORBA_Any(CORBA_TypeCode* type, const CORBA_MarshalOutBuffer& encoded);
  ~CORBA_Any();

  CORBA_Any& operator=(const CORBA_Any& other);

  /// Exchanges types and values; the reference counts stay.
  void swap(CORBA_Any& other) noexcept;

  /// Add and drop a reference to an Any on the heap. Both ignore null.
  static CORBA_Any* _duplicate(CORBA_Any* any);
  static void _release(CORBA_Any* any);
  static CORBA_Any* _nil() { return nullptr; }

  /// Holds `value`, and with `release` owns it. A null cell becomes a new one that holds zero.
  void replace(CORBA_TypeCode* type, void* value, CORBA::Boolean release = 0);
  /// Holds the value written into `encoded`, and takes the storage that the buffer does not free.
  void replace(CORBA_TypeCode* type, const CORBA_MarshalOutBuffer& encoded);

  /// A new reference.
  CORBA_TypeCode* type() const;
  /// The value pointer; for the type `tk_string` itself, the address of that pointer.
  void* value() const;
  /// The bytes of a cell, string or block; -1 for one that was handed over by pointer.
  CORBA::Long size() const { return _size; }

  /// The value alone, without its TypeCode. When reading fails the Any has `type` and no value.
  void write_value(TAVostream& out) const;
  void read_value(TAVistream& in, CORBA_TypeCode* type);

  // Operands for the types that overloading cannot tell apart.

  template <CORBA::TCKind, class T>
  struct From {
    explicit From(T value) : val(value) {}
    T val;
  };
  using from_boolean = From<CORBA::tk_boolean, CORBA::Boolean>;
  using from_octet = From<CORBA::tk_octet, CORBA::Octet>;
  using from_char = From<CORBA::tk_char, CORBA::Char>;
  using from_wchar = From<CORBA::tk_wchar, CORBA::WChar>;

  template <CORBA::TCKind, class T>
  struct To {
    explicit To(T& target) : ref(target) {}
    T& ref;
  };
  using to_boolean = To<CORBA::tk_boolean, CORBA::Boolean>;
  using to_octet = To<CORBA::tk_octet, CORBA::Octet>;
  using to_char = To<CORBA::tk_char, CORBA::Char>;
  using to_wchar = To<CORBA::tk_wchar, CORBA::WChar>;
  using to_object = To<CORBA::tk_objref, CORBA_Object*>;

  /// At most `bound` characters are copied. With `nocopy` the string is borrowed instead.
  template <class Character>
  struct FromText {
    FromText(const Character* text, CORBA::ULong most, CORBA::Boolean borrow = 0)
        : val(const_cast<Character*>(text)), bound(most), nocopy(borrow) {}
    Character* val;
    CORBA::ULong bound;
    CORBA::Boolean nocopy;
  };
  using from_string = FromText<char>;
  using from_wstring = FromText<wchar_t>;

  /// Receives the Any's own string, even when extraction fails because `bound` exceeds `size()`.
  template <class Character>
  struct ToText {
    ToText(Character*& target, CORBA::ULong least) : val(target), bound(least) {}
    Character*& val;
    CORBA::ULong bound;
  };
  using to_string = ToText<char>;
  using to_wstring = ToText<wchar_t>;

  // Insertion copies. As on every stream, a `long` counts as 32 bits.

  void operator<<=(CORBA::Short value);
  void operator<<=(CORBA::UShort value);
  void operator<<=(CORBA::Long value);
  void operator<<=(CORBA::ULong value);
  void operator<<=(long value);
  void operator<<=(unsigned long value);
  void operator<<=(CORBA::LongLong value);
  void operator<<=(CORBA::ULongLong value);
  void operator<<=(CORBA::Float value);
  void operator<<=(CORBA::Double value);
  void operator<<=(CORBA::LongDouble value);
  void operator<<=(from_boolean value);
  void operator<<=(from_octet value);
  void operator<<=(from_char value);
  void operator<<=(from_wchar value);
  void operator<<=(const char* text);
  void operator<<=(from_string text);
  void operator<<=(from_wstring text);
  void operator<<=(const CORBA_Any& value);

  // Extraction answers false, and leaves its target alone, unless the Any's type is of exactly the
  // target's kind: an alias does not do.

  CORBA::Boolean operator>>=(CORBA::Short& target) const;
  CORBA::Boolean operator>>=(CORBA::UShort& target) const;
  CORBA::Boolean operator>>=(CORBA::Long& target) const;
  CORBA::Boolean operator>>=(CORBA::ULong& target) const;
  CORBA::Boolean operator>>=(long& target) const;
  CORBA::Boolean operator>>=(unsigned long& target) const;
  CORBA::Boolean operator>>=(CORBA::LongLong& target) const;
  CORBA::Boolean operator>>=(CORBA::ULongLong& target) const;
  CORBA::Boolean operator>>=(CORBA::Float& target) const;
  CORBA::Boolean operator>>=(CORBA::Double& target) const;
  CORBA::Boolean operator>>=(CORBA::LongDouble& target) const;
  CORBA::Boolean operator>>=(to_boolean target) const;
  CORBA::Boolean operator>>=(to_octet target) const;
  CORBA::Boolean operator>>=(to_char target) const;
  CORBA::Boolean operator>>=(to_wchar target) const;
  CORBA::Boolean operator>>=(to_string target) const;
  CORBA::Boolean operator>>=(to_wstring target) const;
  CORBA::Boolean operator>>=(CORBA_Any& target) const;
  /// These three give the caller a copy or a reference of its own.
  CORBA::Boolean operator>>=(char*& target) const;
  CORBA::Boolean operator>>=(CORBA_TypeCode*& target) const;
  CORBA::Boolean operator>>=(to_object target) const;

  // For the runtime.

  /// The type and the value pointer, both borrowed.
  CORBA_TypeCode& _type() const { return *_type_code; }
  void* _held() const { return _value; }
  /// Gives up the ownership of the value, which is still held, and answers whether it was owned.
  bool _disown() { return std::exchange(_owned, false); }

  /// Takes a reference to `type` and holds the rest as given. Only then is the old value let go,
  /// unless it is the same.
  void _hold(CORBA_TypeCode* type, void* value, CORBA::Long size, bool owned);

  /// Whether the TypeCodes within a held block are in the flat form.
  CORBA::Boolean _has_flat_types() const { return _flat_types; }

 private:
  CORBA_TypeCode* _type_code;
  void* _value = nullptr;
  CORBA::Long _size = 0;
  bool _owned = true;
  /// The form may change after a block is made, and its TypeCodes must be read in the old one.
  CORBA::Boolean _flat_types = false;
  CORBA::ULong _ref_count = 1;
};

/// Although an Any is counted, a copy of its holder holds a copy.
template <>
struct idl::Ownership<CORBA_Any> {
  static constexpr bool is_counted() { return false; }
  static void release(CORBA_Any* any) { CORBA_Any::_release(any); }
  static CORBA_Any* duplicate(CORBA_Any* any) { return any ? new CORBA_Any(*any) : nullptr; }
};

using CORBA_Any_ptr = CORBA_Any*;
using CORBA_Any_var = idl::Holder<CORBA_Any>;

namespace CORBA {

using Any = CORBA_Any;
using Any_ptr = CORBA_Any_ptr;
using Any_var = CORBA_Any_var;

inline void release(CORBA_Any* any) { CORBA_Any::_release(any); }
inline Boolean is_nil(CORBA_Any* any) { return any == nullptr; }

}  // namespace CORBA

/// The TypeCode, then the value. A null pointer raises CORBA_BAD_PARAM.
TAVostream& operator<<(TAVostream& out, const CORBA_Any& any);
TAVostream& operator<<(TAVostream& out, CORBA_Any* any);

/// Raises CORBA_MARSHAL for a value that is cut short, nests too deeply or is far larger than its
/// encoding. `any` is then left without a value.
TAVistream& operator>>(TAVistream& in, CORBA_Any& any);

void pretty_print(TAVostream& out, const CORBA_Any& any);

/// The readable form on `cout`, `cerr` and `clog`; elsewhere the text form.
std::ostream& operator<<(std::ostream& out, const CORBA_Any& any);
std::ostream& operator<<(std::ostream& out, const CORBA_Any_var& holder);

/// Orders by TypeCode, then by the bytes of the value. References compare by identity.
long compare(const CORBA_Any& a, const CORBA_Any& b);

/// The size XOR each byte of the value; 0 when the size is below 1.
CORBA::ULong hash(const CORBA_Any& any);
