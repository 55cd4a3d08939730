// Building a TypeCode from its parts.
#include "orblib/CORBA/src/typecode/members.h"
#include "orblib/CORBA/src/typecode/predefined.h"
#include "orblib/CORBA/src/typecode/typecode.h"

namespace {

CORBA::TCKind checked(CORBA::TCKind kind, bool acceptable) {
  if (!acceptable) throw CORBA_BAD_PARAM();
  return kind;
}

}  // namespace

CORBA_TypeCode::CORBA_TypeCode() = default;

CORBA_TypeCode::CORBA_TypeCode(CORBA::TCKind kind, CORBA::Boolean constant)
    : _kind(checked(kind, idl::is_simple(kind))), _constant(constant) {}

CORBA_TypeCode::CORBA_TypeCode(CORBA::TCKind kind, CORBA::Boolean constant, const char* id,
                               const char* name)
    : _kind(kind), _constant(constant), _id(id) {
  add_text(name);
}

CORBA_TypeCode::CORBA_TypeCode(CORBA::TCKind kind, const char* id, const char* name,
                               const CORBA_StructMemberSeq& members, CORBA::Boolean constant)
    : CORBA_TypeCode(checked(kind, kind == CORBA::tk_struct || kind == CORBA::tk_except), constant,
                     id, name) {
  for (const CORBA_StructMember& member : members) {
    add_text(member.name);
    add_type(member.type);
  }
  complete_recursion();
}

CORBA_TypeCode::CORBA_TypeCode(const char* id, const char* name, CORBA_TypeCode* discriminator,
                               const CORBA_UnionMemberSeq& members, CORBA::Boolean constant)
    : CORBA_TypeCode(CORBA::tk_union, constant, id, name) {
  add_type(discriminator);
  for (const CORBA_UnionMember& member : members) {
    if (member.label._type().kind() == CORBA::tk_octet) {
      _default_index = static_cast<CORBA::Long>(member_count());
    }
    add_parameter() = member.label;
    add_text(member.name);
    add_type(member.type);
  }
  index_labels();
  complete_recursion();
}

CORBA_TypeCode::CORBA_TypeCode(const char* id, const char* name, const CORBA_EnumMemberSeq& members,
                               CORBA::Boolean constant)
    : CORBA_TypeCode(CORBA::tk_enum, constant, id, name) {
  for (const char* enumerator : members) add_text(enumerator);
}

CORBA_TypeCode::CORBA_TypeCode(const char* id, const char* name, CORBA_TypeCode* aliased,
                               CORBA::Boolean constant)
    : CORBA_TypeCode(CORBA::tk_alias, constant, id, name) {
  add_type(aliased);
}

CORBA_TypeCode::CORBA_TypeCode(const char* id, const char* name, CORBA::Boolean constant)
    : CORBA_TypeCode(CORBA::tk_objref, constant, id, name) {}

CORBA_TypeCode::CORBA_TypeCode(CORBA::ULong bound, CORBA::Boolean constant, CORBA::Boolean wide)
    : _kind(wide ? CORBA::tk_wstring : CORBA::tk_string), _constant(constant) {
  add_parameter() <<= bound;
}

CORBA_TypeCode::CORBA_TypeCode(CORBA::TCKind kind, CORBA::ULong bound, CORBA_TypeCode* element,
                               CORBA::Boolean constant)
    : _kind(checked(kind, kind == CORBA::tk_sequence || kind == CORBA::tk_array)),
      _constant(constant) {
  add_type(element);
  add_parameter() <<= bound;
}

CORBA_TypeCode::CORBA_TypeCode(CORBA::ULong bound, CORBA::ULong offset, CORBA::Boolean constant)
    : _kind(CORBA::tk_sequence), _constant(constant) {
  add_parameter() <<= offset;
  add_parameter() <<= bound;
}

CORBA_TypeCode::CORBA_TypeCode(CORBA::UShort digits, CORBA::Short scale, CORBA::Boolean constant)
    : _kind(CORBA::tk_fixed), _constant(constant) {
  add_parameter() <<= digits;
  add_parameter() <<= scale;
}

CORBA_Any& CORBA_TypeCode::add_parameter() { return *_parameters.emplace_back(new CORBA_Any); }

void CORBA_TypeCode::add_type(CORBA_TypeCode* type) {
  if (!type) throw CORBA_BAD_PARAM();
  add_parameter().replace(CORBA::_tc_TypeCode_get(), _duplicate(type), !type->_constant);
}
