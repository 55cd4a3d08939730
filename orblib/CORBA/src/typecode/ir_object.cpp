/*
 * Forwards each call on the repository's two root interfaces as a request through `idl::invoke`,
 * named after the IDL operation or, for an attribute, after the attribute with `_get_` or `_set_`
 * in front.
 */
#include "orblib/CORBA/src/typecode/ir_object.h"

#include "orblib/CORBA/src/idl/invoke.h"

// The names stand in the order of the enumerators, so that a name's index is its value:
// `dk_Struct` is the eleventh name and has the value 10.
TAV_DEFINE_TYPECODE(CORBA, DefinitionKind,
                    idl::enum_type("IDL:omg.org/CORBA/DefinitionKind:1.0", "CORBA::DefinitionKind",
                                   {"dk_none",      "dk_all",        "dk_Attribute", "dk_Constant",
                                    "dk_Exception", "dk_Interface",  "dk_Module",    "dk_Operation",
                                    "dk_Typedef",   "dk_Alias",      "dk_Struct",    "dk_Union",
                                    "dk_Enum",      "dk_Primitive",  "dk_String",    "dk_Sequence",
                                    "dk_Array",     "dk_Repository", "dk_Wstring",   "dk_Fixed"}));

TAV_DEFINE_CORBA_INTERFACE(IRObject, "IDL:omg.org/CORBA/IRObject:1.0");

CORBA::DefinitionKind CORBA_IRObject::def_kind() {
  return idl::invoke<CORBA::DefinitionKind>(*this, "_get_def_kind");
}

void CORBA_IRObject::destroy() { idl::invoke(*this, "destroy"); }

char* CORBA_IRObject::comment() { return idl::invoke<char*>(*this, "_get_comment"); }

void CORBA_IRObject::comment(const char* text) { idl::invoke(*this, "_set_comment", text); }

TAV_DEFINE_CORBA_INTERFACE(IDLType, "IDL:omg.org/CORBA/IDLType:1.0");

CORBA_TypeCode* CORBA_IDLType::type() { return idl::invoke<CORBA_TypeCode*>(*this, "_get_type"); }
