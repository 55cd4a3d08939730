#include "orblib/CORBA/src/repository/repository.h"

#include "orblib/CORBA/src/idl/invoke.h"

TAV_DEFINE_CORBA_INTERFACE(Repository, "IDL:omg.org/CORBA/Repository:1.0");

CORBA_Contained* CORBA_Repository::lookup_id(const char* id) {
  return idl::invoke<CORBA_Contained*>(*this, "lookup_id", id);
}

CORBA_PrimitiveDef* CORBA_Repository::get_primitive(CORBA::PrimitiveKind kind) {
  return idl::invoke<CORBA_PrimitiveDef*>(*this, "get_primitive", kind);
}

CORBA_StringDef* CORBA_Repository::create_string(CORBA::ULong bound) {
  return idl::invoke<CORBA_StringDef*>(*this, "create_string", bound);
}

CORBA_WstringDef* CORBA_Repository::create_wstring(CORBA::ULong bound) {
  return idl::invoke<CORBA_WstringDef*>(*this, "create_wstring", bound);
}

CORBA_SequenceDef* CORBA_Repository::create_sequence(CORBA::ULong bound,
                                                     CORBA_IDLType* element_type) {
  return idl::invoke<CORBA_SequenceDef*>(*this, "create_sequence", bound, element_type);
}

CORBA_ArrayDef* CORBA_Repository::create_array(CORBA::ULong length, CORBA_IDLType* element_type) {
  return idl::invoke<CORBA_ArrayDef*>(*this, "create_array", length, element_type);
}

void CORBA_Repository::private_add_id(CORBA_Contained* definition) {
  idl::invoke(*this, "private_add_id", definition);
}

void CORBA_Repository::private_remove_id(CORBA_Contained* definition) {
  idl::invoke(*this, "private_remove_id", definition);
}
