/*
 * Implements the two roots of the repository classes, the general object and the type, as calls
 * forwarded through idl::invoke, and defines their class information and TypeCodes.
 */
#include "orblib/CORBA/src/repository/ir_object.h"

#include "orblib/CORBA/src/idl/invoke.h"

namespace {

// Each id feeds both the class information and the TypeCode below, so the two cannot drift apart.
// Being constexpr, the arrays are ready before any dynamic initialiser reads them.
constexpr char kIRObjectId[] = "IDL:omg.org/CORBA/IRObject:1.0";
constexpr char kIDLTypeId[] = "IDL:omg.org/CORBA/IDLType:1.0";

}  // namespace

// A name's position is its number on the wire, so the list must keep the order of the enum:
// dk_none is 0, dk_all is 1 and dk_Fixed is 19. New kinds belong at the end.
TAV_DEFINE_TYPECODE(CORBA, DefinitionKind,
                    idl::enum_type("IDL:omg.org/CORBA/DefinitionKind:1.0", "CORBA::DefinitionKind",
                                   {"dk_none",      "dk_all",        "dk_Attribute", "dk_Constant",
                                    "dk_Exception", "dk_Interface",  "dk_Module",    "dk_Operation",
                                    "dk_Typedef",   "dk_Alias",      "dk_Struct",    "dk_Union",
                                    "dk_Enum",      "dk_Primitive",  "dk_String",    "dk_Sequence",
                                    "dk_Array",     "dk_Repository", "dk_Wstring",   "dk_Fixed"}));

const CORBA_TypeInfo CORBA_IRObject::_class_info = _describe("CORBA::IRObject", kIRObjectId);
TAV_DEFINE_TYPECODE(CORBA, IRObject, idl::interface_type(kIRObjectId, "CORBA_IRObject"));

CORBA::DefinitionKind CORBA_IRObject::def_kind() {
  return idl::invoke<CORBA::DefinitionKind>(*this, "_get_def_kind");
}

// Removes the definition from the repository; dropping a reference does not do that.
void CORBA_IRObject::destroy() { idl::invoke(*this, "destroy"); }

// The caller owns the returned string, and a CORBA_String_var will free it.
char* CORBA_IRObject::comment() { return idl::invoke<char*>(*this, "_get_comment"); }

void CORBA_IRObject::comment(const char* text) { idl::invoke(*this, "_set_comment", text); }

const CORBA_TypeInfo CORBA_IDLType::_class_info = _describe("CORBA::IDLType", kIDLTypeId);
TAV_DEFINE_TYPECODE(CORBA, IDLType, idl::interface_type(kIDLTypeId, "CORBA_IDLType"));

CORBA_TypeCode* CORBA_IDLType::type() { return idl::invoke<CORBA_TypeCode*>(*this, "_get_type"); }
