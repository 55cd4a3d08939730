/*
 * Client stubs for what repository definitions have in common: identity, place and description.
 * Each call passes its arguments to idl::invoke under the operation's name, and nothing is cached
 * in the proxy. The type codes for the description structure and for lists of definitions are
 * defined here too.
 */
#include "orblib/CORBA/src/repository/contained.h"

#include "orblib/CORBA/src/idl/invoke.h"
#include "orblib/CORBA/src/repository/repository.h"
#include "orblib/CORBA/src/typecode/predefined.h"

TAV_DEFINE_CORBA_INTERFACE(Contained, "IDL:omg.org/CORBA/Contained:1.0");

// The members must stand in the order of `_fields` in the header, kind before value, so that the
// type code matches the marshalled data.
TAV_DEFINE_TYPECODE(CORBA_Contained, Description,
                    idl::struct_type("IDL:omg.org/CORBA/Contained/Description:1.0", "Description",
                                     {{"kind", CORBA::_tc_DefinitionKind_get()},
                                      {"value", CORBA::_tc_any_get()}}));

// The string belongs to the caller, as for the other `char*` results here; a CORBA_String_var
// frees it.
char* CORBA_Contained::id() { return idl::invoke<char*>(*this, "_get_id"); }

void CORBA_Contained::id(const char* id) { idl::invoke(*this, "_set_id", id); }

char* CORBA_Contained::name() { return idl::invoke<char*>(*this, "_get_name"); }

void CORBA_Contained::name(const char* name) { idl::invoke(*this, "_set_name", name); }

char* CORBA_Contained::version() { return idl::invoke<char*>(*this, "_get_version"); }

void CORBA_Contained::version(const char* version) { idl::invoke(*this, "_set_version", version); }

CORBA_Container* CORBA_Contained::defined_in() {
  return idl::invoke<CORBA_Container*>(*this, "_get_defined_in");
}

// Read-only, like defined_in and containing_repository: it follows from the place and the name,
// which `move` changes.
char* CORBA_Contained::absolute_name() { return idl::invoke<char*>(*this, "_get_absolute_name"); }

CORBA_Repository* CORBA_Contained::containing_repository() {
  return idl::invoke<CORBA_Repository*>(*this, "_get_containing_repository");
}

CORBA_Contained::Description* CORBA_Contained::describe() {
  return idl::invoke<Description*>(*this, "describe");
}

void CORBA_Contained::move(CORBA_Container* new_container, const char* new_name,
                           const char* new_version) {
  idl::invoke(*this, "move", new_container, new_name, new_version);
}

void CORBA_Contained::visit(CORBA_Object* visitor) { idl::invoke(*this, "visit", visitor); }

TAV_DEFINE_TYPECODE(CORBA, ContainedSeq,
                    idl::sequence_type("IDL:omg.org/CORBA/ContainedSeq:1.0", "CORBA_ContainedSeq",
                                       _tc_Contained_get()));
