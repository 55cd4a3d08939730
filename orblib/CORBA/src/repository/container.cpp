/*
 * Client stubs for the repository's containers, which look up, list and create definitions. Each
 * method hands its arguments to idl::invoke under the operation's name and returns the result as
 * it comes; filters, limits and checks are left to the server. Argument order here is the order on
 * the wire, so it must match the IDL operation and not just the C++ signature. Returned references
 * and sequences belong to the caller.
 */
#include "orblib/CORBA/src/repository/container.h"

#include "orblib/CORBA/src/idl/invoke.h"
#include "orblib/CORBA/src/repository/interface_def.h"
#include "orblib/CORBA/src/repository/module_def.h"
#include "orblib/CORBA/src/repository/named_types.h"
#include "orblib/CORBA/src/typecode/predefined.h"

TAV_DEFINE_CORBA_INTERFACE(Container, "IDL:omg.org/CORBA/Container:1.0");

// Unlike the description in CORBA_Contained, this one starts with the object itself, since an
// entry in a list must tell which definition it describes.
TAV_DEFINE_TYPECODE(CORBA_Container, Description,
                    idl::struct_type("IDL:omg.org/CORBA/Container/Description:1.0", "Description",
                                     {{"contained_object", CORBA::_tc_Contained_get()},
                                      {"kind", CORBA::_tc_DefinitionKind_get()},
                                      {"value", CORBA::_tc_any_get()}}));

// The element type code is the Description of this class, not the one of the same name in
// CORBA_Contained.
TAV_DEFINE_TYPECODE(CORBA_Container, DescriptionSeq,
                    idl::sequence_type("IDL:omg.org/CORBA/Container/DescriptionSeq:1.0",
                                       "DescriptionSeq", _tc_Description_get()));

// The result has the general type; a caller that needs, say, an interface definition has to narrow
// it.
CORBA_Contained* CORBA_Container::lookup(const char* scoped_name) {
  return idl::invoke<CORBA_Contained*>(*this, "lookup", scoped_name);
}

// `limit_type` filters by kind, and `exclude_inherited` matters for containers that can inherit,
// such as interfaces.
CORBA_ContainedSeq* CORBA_Container::contents(CORBA::DefinitionKind limit_type,
                                              CORBA::Boolean exclude_inherited) {
  return idl::invoke<CORBA_ContainedSeq*>(*this, "contents", limit_type, exclude_inherited);
}

// In the OMG definition, 1 level means this container alone and -1 also takes in the nested ones.
CORBA_ContainedSeq* CORBA_Container::lookup_name(const char* name, CORBA::Long levels_to_search,
                                                 CORBA::DefinitionKind limit_type,
                                                 CORBA::Boolean exclude_inherited) {
  return idl::invoke<CORBA_ContainedSeq*>(*this, "lookup_name", name, levels_to_search, limit_type,
                                          exclude_inherited);
}

// Saves a `describe` call for each entry. `max_returned` is just sent along: a longer answer would
// not be cut here.
CORBA_Container::DescriptionSeq* CORBA_Container::describe_contents(
    CORBA::DefinitionKind limit_type, CORBA::Boolean exclude_inherited, CORBA::Long max_returned) {
  return idl::invoke<DescriptionSeq*>(*this, "describe_contents", limit_type, exclude_inherited,
                                      max_returned);
}

// The create operations begin with id, name and version. All three are plain strings, so a swapped
// pair compiles and goes out unnoticed.
CORBA_ModuleDef* CORBA_Container::create_module(const char* id, const char* name,
                                                const char* version) {
  return idl::invoke<CORBA_ModuleDef*>(*this, "create_module", id, name, version);
}

// The value travels as an Any with a type code of its own; whether it agrees with `type` is not
// checked on this side.
CORBA_ConstantDef* CORBA_Container::create_constant(const char* id, const char* name,
                                                    const char* version, CORBA_IDLType* type,
                                                    const CORBA_Any& value) {
  return idl::invoke<CORBA_ConstantDef*>(*this, "create_constant", id, name, version, type, value);
}

CORBA_StructDef* CORBA_Container::create_struct(const char* id, const char* name,
                                                const char* version,
                                                const CORBA_StructMemberSeq& members) {
  return idl::invoke<CORBA_StructDef*>(*this, "create_struct", id, name, version, members);
}

// The discriminator goes before the members, and both are sent as given; labels are not compared
// with its type here.
CORBA_UnionDef* CORBA_Container::create_union(const char* id, const char* name, const char* version,
                                              CORBA_IDLType* discriminator_type,
                                              const CORBA_UnionMemberSeq& members) {
  return idl::invoke<CORBA_UnionDef*>(*this, "create_union", id, name, version, discriminator_type,
                                      members);
}

CORBA_EnumDef* CORBA_Container::create_enum(const char* id, const char* name, const char* version,
                                            const CORBA_EnumMemberSeq& members) {
  return idl::invoke<CORBA_EnumDef*>(*this, "create_enum", id, name, version, members);
}

// `original_type` is a reference to an existing definition, so that one has to be there before its
// alias.
CORBA_AliasDef* CORBA_Container::create_alias(const char* id, const char* name, const char* version,
                                              CORBA_IDLType* original_type) {
  return idl::invoke<CORBA_AliasDef*>(*this, "create_alias", id, name, version, original_type);
}

// Takes the same arguments as create_struct, so only the operation name makes the result an
// exception; the name and the result type must be kept in step.
CORBA_ExceptionDef* CORBA_Container::create_exception(const char* id, const char* name,
                                                      const char* version,
                                                      const CORBA_StructMemberSeq& members) {
  return idl::invoke<CORBA_ExceptionDef*>(*this, "create_exception", id, name, version, members);
}

// Bases go as a sequence, which is empty for an interface that has none.
CORBA_InterfaceDef* CORBA_Container::create_interface(
    const char* id, const char* name, const char* version,
    const CORBA_InterfaceDefSeq& base_interfaces) {
  return idl::invoke<CORBA_InterfaceDef*>(*this, "create_interface", id, name, version,
                                          base_interfaces);
}

// Beyond the OMG interface, so a repository of another make may reject it. It takes a single base,
// where create_interface takes a sequence.
CORBA_EstructDef* CORBA_Container::create_estruct(const char* id, const char* name,
                                                  const char* version, CORBA_EstructDef* base,
                                                  const CORBA_StructMemberSeq& members) {
  return idl::invoke<CORBA_EstructDef*>(*this, "create_estruct", id, name, version, base, members);
}

// Also beyond the OMG interface. It has the result type of create_interface but no bases to pass.
CORBA_InterfaceDef* CORBA_Container::forward_declare_interface(const char* id, const char* name,
                                                               const char* version) {
  return idl::invoke<CORBA_InterfaceDef*>(*this, "forward_declare_interface", id, name, version);
}

// The visitor goes out as an object reference, not as a copy, so whatever the server calls on it
// arrives at the object behind that reference.
void CORBA_Container::traverse(CORBA_Object* visitor) { idl::invoke(*this, "traverse", visitor); }

// The arguments of lookup_name, in the same order, followed by the limit that describe_contents
// has.
CORBA_ContainedSeq* CORBA_Container::private_lookup(const char* name, CORBA::Long levels_to_search,
                                                    CORBA::DefinitionKind limit_type,
                                                    CORBA::Boolean exclude_inherited,
                                                    CORBA::Long max_returned) {
  return idl::invoke<CORBA_ContainedSeq*>(*this, "private_lookup", name, levels_to_search,
                                          limit_type, exclude_inherited, max_returned);
}

// Sends a reference to an existing definition and, unlike the create operations, returns nothing;
// a failure can show only as an exception.
void CORBA_Container::private_add_name(CORBA_Contained* definition) {
  idl::invoke(*this, "private_add_name", definition);
}

void CORBA_Container::private_remove_name(CORBA_Contained* definition) {
  idl::invoke(*this, "private_remove_name", definition);
}
