#pragma once

#include <concepts>
#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "orblib/CORBA/src/any/any.h"
#include "orblib/CORBA/src/exceptions/user_exception.h"
#include "orblib/CORBA/src/typecode/kind.h"
#include "orblib/tav/src/containers/dictionary.h"

class CORBA_EnumMemberSeq;
class CORBA_StructMemberSeq;
class CORBA_UnionMemberSeq;

namespace idl {
class TypeCodeReader;
}

/// The description of an IDL type: a kind and a list of parameters.
///
///     objref            name
///     struct, except    name, then each member's name and type
///     union             name, discriminator type, then each member's label, name and type
///     enum              name, then each enumerator
///     alias             name, type
///     string, wstring   bound
///     sequence, array   element type, bound
///     fixed             digits, scale
///
/// A new TypeCode has one reference, its creator's, and takes its own on the types that it names.
/// One made with `constant` is not counted and never freed. Nothing is freed before the first
/// ORB_init. A constructor raises CORBA_BAD_PARAM for a nil type or a kind that it does not build.
class CORBA_TypeCode {
 public:
  /// Raised by an accessor that does not apply to the kind.
  class BadKind : public idl::PlainUserException<BadKind> {
   public:
    static const Description _description;
  };

  /// Raised for an index beyond the last member or parameter.
  class Bounds : public idl::PlainUserException<Bounds> {
   public:
    static const Description _description;
  };

  CORBA_TypeCode();
  /// A kind without parameters.
  CORBA_TypeCode(CORBA::TCKind kind, CORBA::Boolean constant);
  /// A structure or an exception.
  CORBA_TypeCode(CORBA::TCKind kind, const char* id, const char* name,
                 const CORBA_StructMemberSeq& members, CORBA::Boolean constant);
  /// A union. The last member whose label is an octet is the default.
  CORBA_TypeCode(const char* id, const char* name, CORBA_TypeCode* discriminator,
                 const CORBA_UnionMemberSeq& members, CORBA::Boolean constant);
  /// An enumeration.
  CORBA_TypeCode(const char* id, const char* name, const CORBA_EnumMemberSeq& members,
                 CORBA::Boolean constant);
  /// An alias.
  CORBA_TypeCode(const char* id, const char* name, CORBA_TypeCode* aliased,
                 CORBA::Boolean constant);
  /// An object reference.
  CORBA_TypeCode(const char* id, const char* name, CORBA::Boolean constant);
  /// A string; a bound of 0 means none.
  CORBA_TypeCode(CORBA::ULong bound, CORBA::Boolean constant, CORBA::Boolean wide);
  /// A sequence or an array.
  CORBA_TypeCode(CORBA::TCKind kind, CORBA::ULong bound, CORBA_TypeCode* element,
                 CORBA::Boolean constant);
  /// A placeholder for a sequence of the structure or union `offset` levels around it. Building
  /// that type completes the sequence; a constant does so no earlier than the first ORB_init.
  CORBA_TypeCode(CORBA::ULong bound, CORBA::ULong offset, CORBA::Boolean constant);
  template <std::same_as<unsigned long> Wide>
  CORBA_TypeCode(CORBA::ULong bound, Wide offset, CORBA::Boolean constant)
      : CORBA_TypeCode(bound, static_cast<CORBA::ULong>(offset), constant) {}
  /// A fixed-point number.
  CORBA_TypeCode(CORBA::UShort digits, CORBA::Short scale, CORBA::Boolean constant);
  /// As `operator>>`; the second form reads what follows the kind.
  explicit CORBA_TypeCode(TAVistream& in);
  CORBA_TypeCode(TAVistream& in, CORBA::TCKind kind);

  CORBA_TypeCode(const CORBA_TypeCode&) = delete;
  CORBA_TypeCode& operator=(const CORBA_TypeCode&) = delete;
  ~CORBA_TypeCode();

  /// Add and drop a reference. Both ignore nil.
  static CORBA_TypeCode* _duplicate(CORBA_TypeCode* type);
  static void _release(CORBA_TypeCode* type);
  static CORBA_TypeCode* _nil() { return nullptr; }

  // Strings are borrowed. TypeCodes and Anys are the caller's to release.

  CORBA::TCKind kind() const { return _kind; }
  const char* id() const;
  const char* name() const;
  CORBA::ULong member_count() const;
  const char* member_name(CORBA::ULong index) const;
  CORBA_TypeCode* member_type(CORBA::ULong index) const;
  CORBA_Any* member_label(CORBA::ULong index) const;
  CORBA_TypeCode* discriminator_type() const;
  /// -1 when the union has no default member.
  CORBA::Long default_index() const;
  CORBA::ULong length() const;
  /// Nil for a placeholder.
  CORBA_TypeCode* content_type() const;
  CORBA::UShort fixed_digits() const;
  CORBA::Short fixed_scale() const;
  CORBA::ULong param_count() const { return static_cast<CORBA::ULong>(_parameters.size()); }
  CORBA_Any* parameter(CORBA::Long index) const;

  /// Whether `compare` gives 0.
  CORBA::Boolean equal(CORBA_TypeCode* other) const;
  /// `hash`, below `maximum` unless that is 0.
  CORBA::ULong _hash(CORBA::ULong maximum);

  /// Makes `enclosing` the element type of the placeholders within this type that lie as many
  /// levels below it as their offset says, this type being `depth` levels below it.
  void patch(CORBA_TypeCode* enclosing, CORBA::ULong depth);
  /// Completes the recursive constants built so far. The first ORB_init calls it.
  static void patch_all();

  /// As `operator<<`, but each type among the parameters goes out on its own, so none refers back
  /// to another. The second writes this type itself in the flat form, whatever the setting.
  void _write(TAVostream& out) const;
  void _bcompat_write(TAVostream& out) const;

  // For the runtime: everything is borrowed.

  /// The type under all aliases.
  const CORBA_TypeCode& _unaliased() const;
  /// Raises CORBA_BAD_PARAM for a placeholder.
  CORBA_TypeCode& _content_type() const;
  CORBA_TypeCode& _member_type(CORBA::ULong index) const;
  const CORBA_Any& _member_label(CORBA::ULong index) const;
  CORBA_TypeCode& _discriminator_type() const;
  /// The type of the union member that the discriminator in `cell` selects. Raises CORBA_BAD_PARAM
  /// when there is none.
  CORBA_TypeCode& _selected_type(CORBA::TCKind kind, const void* cell) const;
  const CORBA_Any& _parameter(std::size_t index) const;
  /// The type that a parameter holds; null when it holds something else.
  CORBA_TypeCode* _type_at(std::size_t index) const;

 private:
  friend class idl::TypeCodeReader;

  CORBA_TypeCode(CORBA::TCKind kind, CORBA::Boolean constant, const char* id, const char* name);

  CORBA_Any& add_parameter();
  void add_text(const char* text) { add_parameter() <<= text; }
  void add_type(CORBA_TypeCode* type);
  void index_labels();
  /// The index of the parameter that names a member.
  std::size_t member_position(CORBA::ULong index) const;

  void complete_recursion();
  void complete_members();
  bool resolve_placeholders(CORBA_TypeCode& enclosing, CORBA::ULong depth);
  void unite_family();
  void leave_family();

  CORBA::TCKind _kind = CORBA::tk_null;
  bool _constant = false;
  CORBA_String_var _id = nullptr;
  std::vector<CORBA_Any_var> _parameters;
  CORBA::Long _default_index = -1;
  /// The members of a union by their labels. Only unions have them, and most types are no unions.
  using Labels = std::unordered_map<std::string, CORBA::ULong>;
  std::unique_ptr<Labels> _labels;

  // Types that may refer to each other in a cycle form a family, which lives and dies as one. Its
  // head owns the others and counts the references to any of them from outside.
  CORBA_TypeCode* _head = this;
  std::vector<std::unique_ptr<CORBA_TypeCode>> _family;
  long _ref_count = 1;
};

using CORBA_TypeCode_ptr = CORBA_TypeCode*;
using CORBA_TypeCode_var = idl::Holder<CORBA_TypeCode>;

namespace CORBA {

using TypeCode = CORBA_TypeCode;
using TypeCode_ptr = CORBA_TypeCode_ptr;
using TypeCode_var = CORBA_TypeCode_var;

inline void release(CORBA_TypeCode* type) { CORBA_TypeCode::_release(type); }
inline Boolean is_nil(CORBA_TypeCode* type) { return type == nullptr; }

}  // namespace CORBA

/// `_release` as the clean-up callback of a stream's offset table.
void TAVTypeCodeRelease(void* type);

/// Orders by structure, with nil first. The comparison is lenient: it looks through aliases,
/// ignores repository ids, and takes all interfaces for one type, as it does all exceptions with
/// the same number of members.
int compare(CORBA_TypeCode* a, CORBA_TypeCode* b);

/// 0 for nil. Equal types may differ in it: it does not look through aliases, and leaves out the
/// names in a type that was read from a stream.
CORBA::ULong hash(CORBA_TypeCode* type);

/// A table keyed by TypeCodes matches their structure, not their addresses.
template <>
struct TAVKeyTraits<CORBA_TypeCode*> {
  static std::uint32_t hash_of(CORBA_TypeCode* type) { return hash(type); }
  static bool equal(CORBA_TypeCode* a, CORBA_TypeCode* b) { return compare(a, b) == 0; }
};

/// Writes the standard form or, under `TAVORBFactory::dii_compat`, the flat one. Nil travels as
/// `tk_null`; a placeholder raises CORBA_BAD_PARAM.
TAVostream& operator<<(TAVostream& out, CORBA_TypeCode* type);

/// Stores a new reference in `type` without releasing what it held. Raises CORBA_MARSHAL for a
/// description that no type can have, or that would take far more memory than its bytes.
TAVistream& operator>>(TAVistream& in, CORBA_TypeCode*& type);

TAVostream& pretty_print(TAVostream& out, CORBA_TypeCode* type);

/// The readable form on `cout`, `cerr` and `clog`; elsewhere the text form.
std::ostream& operator<<(std::ostream& out, CORBA_TypeCode* type);

/// The type of the member of `union_type` that `discriminator` selects, as a new reference.
CORBA_TypeCode* _get_union_tc(CORBA_TypeCode* union_type, const CORBA_Any& discriminator);
