#include "orblib/CORBA/src/typecode/constants.h"

#include "orblib/CORBA/src/typecode/members.h"
#include "orblib/tav/src/core/start_up_steps.h"

namespace idl {
namespace {

constexpr CORBA::Boolean kConstant = true;

CORBA_TypeCode* type_with_members(CORBA::TCKind kind, const char* id, const char* name,
                                  const std::vector<MemberType>& members) {
  CORBA_StructMemberSeq list;
  for (const MemberType& member : members) {
    list.append(CORBA_StructMember{member.name, CORBA_TypeCode::_duplicate(member.type), {}});
  }
  return new CORBA_TypeCode(kind, id, name, list, kConstant);
}

}  // namespace

CORBA_TypeCode* interface_type(const char* id, const char* name) {
  return new CORBA_TypeCode(id, name, kConstant);
}

CORBA_TypeCode* alias_type(const char* id, const char* name, CORBA_TypeCode* aliased) {
  return new CORBA_TypeCode(id, name, aliased, kConstant);
}

CORBA_TypeCode* sequence_type(const char* id, const char* name, CORBA_TypeCode* element) {
  return alias_type(id, name, new CORBA_TypeCode(CORBA::tk_sequence, 0, element, kConstant));
}

CORBA_TypeCode* enum_type(const char* id, const char* name,
                          std::initializer_list<const char*> enumerators) {
  CORBA_EnumMemberSeq list;
  for (const char* enumerator : enumerators) list.append(enumerator);
  return new CORBA_TypeCode(id, name, list, kConstant);
}

CORBA_TypeCode* struct_type(const char* id, const char* name,
                            const std::vector<MemberType>& members) {
  return type_with_members(CORBA::tk_struct, id, name, members);
}

CORBA_TypeCode* exception_type(const char* id, const char* name,
                               const std::vector<MemberType>& members) {
  return type_with_members(CORBA::tk_except, id, name, members);
}

}  // namespace idl

void tav::complete_type_constants() { CORBA_TypeCode::patch_all(); }
