/*
 * Builds the TypeCodes of the descriptions of modules, constants, types and interfaces. The shared
 * helper supplies the four leading members, and a definition passes just what its struct has
 * beyond them. Member order here must agree with `_fields` in the matching struct, because CDR
 * sends struct members in order and without names.
 */
#include "orblib/CORBA/src/repository/descriptions.h"

#include "orblib/CORBA/src/typecode/members.h"
#include "orblib/CORBA/src/typecode/predefined.h"

CORBA_TypeCode* idl::description_type(const char* id, const char* name,
                                      std::initializer_list<MemberType> more) {
  std::vector<MemberType> members = {{"name", CORBA::_tc_Identifier_get()},
                                     {"id", CORBA::_tc_RepositoryId_get()},
                                     {"defined_in", CORBA::_tc_RepositoryId_get()},
                                     {"version", CORBA::_tc_VersionSpec_get()}};
  // Extras go after the shared four, so ConstantDescription ends up as name, id, defined_in,
  // version, type, value.
  for (const MemberType& member : more) members.push_back(member);
  return struct_type(id, name, members);
}

// With no extras passed, `more` is empty and the TypeCode has four members.
TAV_DEFINE_TYPECODE(CORBA, ModuleDescription,
                    idl::description_type("IDL:omg.org/CORBA/ModuleDescription:1.0",
                                          "CORBA_ModuleDescription"));

TAV_DEFINE_TYPECODE(
    CORBA, ConstantDescription,
    idl::description_type("IDL:omg.org/CORBA/ConstantDescription:1.0", "CORBA_ConstantDescription",
                          {{"type", _tc_TypeCode_get()}, {"value", _tc_any_get()}}));

TAV_DEFINE_TYPECODE(CORBA, TypeDescription,
                    idl::description_type("IDL:omg.org/CORBA/TypeDescription:1.0",
                                          "CORBA_TypeDescription", {{"type", _tc_TypeCode_get()}}));

TAV_DEFINE_TYPECODE(CORBA, InterfaceDescription,
                    idl::description_type("IDL:omg.org/CORBA/InterfaceDescription:1.0",
                                          "CORBA_InterfaceDescription",
                                          {{"base_interfaces", _tc_RepositoryIdSeq_get()}}));
