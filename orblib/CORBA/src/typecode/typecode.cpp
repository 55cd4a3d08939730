// What a TypeCode tells of its type.
#include "orblib/CORBA/src/typecode/typecode.h"

#include "orblib/CORBA/src/any/cell.h"

// Answers questions about a type by finding the right slot in its flat parameter list. Accessors
// that depend on the kind raise BadKind when it does not fit, then fetch through _parameter, whose
// range check turns a bad member index into Bounds. Underscored accessors lend references, which
// the public ones turn into a new reference or a new Any for the caller. Union labels are also
// hashed by index_labels, so that _selected_type needs no scan over the members.
const CORBA_Exception::Description CORBA_TypeCode::Bounds::_description =
    describe("CORBA::TypeCode::Bounds", "IDL:omg.org/CORBA/TypeCode/Bounds:1.0");
const CORBA_Exception::Description CORBA_TypeCode::BadKind::_description =
    describe("CORBA::TypeCode::BadKind", "IDL:omg.org/CORBA/TypeCode/BadKind:1.0");

namespace {

void require_kind(bool applies) {
  if (!applies) throw CORBA_TypeCode::BadKind();
}

/// Where the members lie among the parameters.
struct MemberLayout {
  std::size_t first;
  std::size_t each;
  /// The place of the name among one member's parameters.
  std::size_t name;
};

// In a union, name and discriminator type fill slots 0 and 1, and each member takes label, name,
// type: member 1 has slots 5 to 7, its name at 6. In a structure, member 1 has slots 3 and 4.
MemberLayout member_layout(CORBA::TCKind kind) {
  if (kind == CORBA::tk_union) return {2, 3, 1};
  if (kind == CORBA::tk_enum) return {1, 1, 0};
  require_kind(kind == CORBA::tk_struct || kind == CORBA::tk_except);
  return {1, 2, 0};
}

// The cast is unchecked, so the caller must already know from the kind and slot that a string is
// held.
const char* text_of(const CORBA_Any& parameter) {
  return static_cast<const char*>(parameter._held());
}

template <class T>
T number_of(const CORBA_Any& parameter) {
  return *static_cast<const T*>(parameter._held());
}

/// Labels of different kinds never match.
std::string label_key(CORBA::TCKind kind, const void* cell) {
  return std::string(1, static_cast<char>(kind)).append(idl::cell_bytes(kind, cell));
}

}  // namespace

const char* CORBA_TypeCode::id() const {
  require_kind(idl::is_named(_kind));
  return _id;
}

const char* CORBA_TypeCode::name() const {
  require_kind(idl::is_named(_kind));
  return text_of(_parameter(0));
}

CORBA::ULong CORBA_TypeCode::member_count() const {
  const MemberLayout layout = member_layout(_kind);
  // A union with 8 parameters has (8 - 2) / 3 = 2 members.
  return static_cast<CORBA::ULong>((_parameters.size() - layout.first) / layout.each);
}

std::size_t CORBA_TypeCode::member_position(CORBA::ULong index) const {
  const MemberLayout layout = member_layout(_kind);
  // Not range-checked here: in that two-member union, index 2 gives 2 + 6 + 1 = 9, which
  // _parameter then rejects.
  return layout.first + index * layout.each + layout.name;
}

const char* CORBA_TypeCode::member_name(CORBA::ULong index) const {
  return text_of(_parameter(member_position(index)));
}

CORBA_TypeCode* CORBA_TypeCode::member_type(CORBA::ULong index) const {
  return _duplicate(&_member_type(index));
}

CORBA_TypeCode& CORBA_TypeCode::_member_type(CORBA::ULong index) const {
  // An enumerator has no type after its name; the next slot holds another name, for which _type_at
  // returns null.
  require_kind(_kind != CORBA::tk_enum);
  return *_type_at(member_position(index) + 1);
}

CORBA_Any* CORBA_TypeCode::member_label(CORBA::ULong index) const {
  return new CORBA_Any(_member_label(index));
}

const CORBA_Any& CORBA_TypeCode::_member_label(CORBA::ULong index) const {
  require_kind(_kind == CORBA::tk_union);
  return _parameter(member_position(index) - 1);
}

CORBA_TypeCode* CORBA_TypeCode::discriminator_type() const {
  return _duplicate(&_discriminator_type());
}

CORBA_TypeCode& CORBA_TypeCode::_discriminator_type() const {
  require_kind(_kind == CORBA::tk_union);
  return *_type_at(1);
}

CORBA::Long CORBA_TypeCode::default_index() const {
  require_kind(_kind == CORBA::tk_union);
  return _default_index;
}

CORBA::ULong CORBA_TypeCode::length() const {
  require_kind(_kind == CORBA::tk_string || _kind == CORBA::tk_wstring ||
               _kind == CORBA::tk_sequence || _kind == CORBA::tk_array);
  // The bound is the last parameter in all four kinds, whether or not an element type precedes it.
  return number_of<CORBA::ULong>(*_parameters.back());
}

CORBA_TypeCode* CORBA_TypeCode::content_type() const {
  // A placeholder yields nil here, whereas _content_type raises CORBA_BAD_PARAM. Testing the kind
  // first keeps _type_at from raising Bounds for a kind without parameters.
  const bool is_placeholder = _kind == CORBA::tk_sequence && !_type_at(0);
  return is_placeholder ? nullptr : _duplicate(&_content_type());
}

CORBA_TypeCode& CORBA_TypeCode::_content_type() const {
  require_kind(_kind == CORBA::tk_alias || _kind == CORBA::tk_sequence || _kind == CORBA::tk_array);
  CORBA_TypeCode* const content = _type_at(_kind == CORBA::tk_alias ? 1 : 0);
  if (!content) throw CORBA_BAD_PARAM();
  return *content;
}

CORBA::UShort CORBA_TypeCode::fixed_digits() const {
  require_kind(_kind == CORBA::tk_fixed);
  return number_of<CORBA::UShort>(_parameter(0));
}

CORBA::Short CORBA_TypeCode::fixed_scale() const {
  require_kind(_kind == CORBA::tk_fixed);
  return number_of<CORBA::Short>(_parameter(1));
}

CORBA_Any* CORBA_TypeCode::parameter(CORBA::Long index) const {
  // A negative index wraps to a huge unsigned one, so -1 raises Bounds.
  return new CORBA_Any(_parameter(static_cast<CORBA::ULong>(index)));
}

const CORBA_Any& CORBA_TypeCode::_parameter(std::size_t index) const {
  if (index >= _parameters.size()) throw Bounds();
  return *_parameters[index];
}

CORBA_TypeCode* CORBA_TypeCode::_type_at(std::size_t index) const {
  const CORBA_Any& parameter = _parameter(index);
  const bool is_type = parameter._type().kind() == CORBA::tk_TypeCode;
  return is_type ? static_cast<CORBA_TypeCode*>(parameter._held()) : nullptr;
}

const CORBA_TypeCode& CORBA_TypeCode::_unaliased() const {
  const CORBA_TypeCode* type = this;
  while (type->_kind == CORBA::tk_alias) type = &type->_content_type();
  return *type;
}

void CORBA_TypeCode::index_labels() {
  _labels = std::make_unique<Labels>();
  for (CORBA::ULong i = 0; i < member_count(); ++i) {
    const CORBA_Any& label = _member_label(i);
    // A label that holds nothing gets no entry. For duplicate labels emplace keeps the first
    // member. Keys use the unaliased kind, so a label typed by an alias of long matches a plain
    // long.
    if (label._held())
      _labels->emplace(label_key(label._type()._unaliased().kind(), label._held()), i);
  }
}

// Expects an unaliased kind, as the keys were built with one.
CORBA_TypeCode& CORBA_TypeCode::_selected_type(CORBA::TCKind kind, const void* cell) const {
  if (_labels) {
    const auto match = _labels->find(label_key(kind, cell));
    if (match != _labels->end()) return _member_type(match->second);
  }
  // A type that is no union has no labels and arrives here, where default_index raises BadKind; a
  // union without a default gives -1.
  if (default_index() < 0) throw CORBA_BAD_PARAM();
  return _member_type(_default_index);
}

CORBA_TypeCode* _get_union_tc(CORBA_TypeCode* union_type, const CORBA_Any& discriminator) {
  if (!union_type || !discriminator._held()) throw CORBA_BAD_PARAM();
  const CORBA::TCKind kind = discriminator._type()._unaliased().kind();
  return CORBA_TypeCode::_duplicate(&union_type->_selected_type(kind, discriminator._held()));
}
