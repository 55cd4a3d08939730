/*
 * Forwards the reading and changing of exceptions, attributes and operations to the repository
 * through idl::invoke. An overloaded pair such as mode() and mode(value) becomes two operations,
 * `_get_mode` and `_set_mode`. A getter names its result type as the template argument, and a
 * setter sends one value and expects none back. The setters work on one attribute at a time, so
 * changing several parts of a definition takes several invocations with no grouping between them.
 */
#include "orblib/CORBA/src/repository/member_defs.h"

#include "orblib/CORBA/src/idl/invoke.h"

TAV_DEFINE_CORBA_INTERFACE(ExceptionDef, "IDL:omg.org/CORBA/ExceptionDef:1.0");

CORBA_TypeCode* CORBA_ExceptionDef::type() {
  return idl::invoke<CORBA_TypeCode*>(*this, "_get_type");
}

CORBA_StructMemberSeq* CORBA_ExceptionDef::members() {
  return idl::invoke<CORBA_StructMemberSeq*>(*this, "_get_members");
}

// Sends the complete member list, so members missing from the sequence are not kept.
void CORBA_ExceptionDef::members(const CORBA_StructMemberSeq& members) {
  idl::invoke(*this, "_set_members", members);
}

TAV_DEFINE_TYPECODE(CORBA, ExceptionDefSeq,
                    idl::sequence_type("IDL:omg.org/CORBA/ExceptionDefSeq:1.0",
                                       "CORBA_ExceptionDefSeq", _tc_ExceptionDef_get()));

TAV_DEFINE_CORBA_INTERFACE(AttributeDef, "IDL:omg.org/CORBA/AttributeDef:1.0");

// Gives the TypeCode and has no setter; the type is changed through type_def.
CORBA_TypeCode* CORBA_AttributeDef::type() {
  return idl::invoke<CORBA_TypeCode*>(*this, "_get_type");
}

CORBA_IDLType* CORBA_AttributeDef::type_def() {
  return idl::invoke<CORBA_IDLType*>(*this, "_get_type_def");
}

// Takes a reference to a type's definition, after which type() reflects the new type.
void CORBA_AttributeDef::type_def(CORBA_IDLType* type) {
  idl::invoke(*this, "_set_type_def", type);
}

CORBA::AttributeMode CORBA_AttributeDef::mode() {
  return idl::invoke<CORBA::AttributeMode>(*this, "_get_mode");
}

void CORBA_AttributeDef::mode(CORBA::AttributeMode mode) { idl::invoke(*this, "_set_mode", mode); }

TAV_DEFINE_CORBA_INTERFACE(OperationDef, "IDL:omg.org/CORBA/OperationDef:1.0");

// Pairs with result_def as type does with type_def on an attribute: a TypeCode for reading, a
// reference for changing.
CORBA_TypeCode* CORBA_OperationDef::result() {
  return idl::invoke<CORBA_TypeCode*>(*this, "_get_result");
}

CORBA_IDLType* CORBA_OperationDef::result_def() {
  return idl::invoke<CORBA_IDLType*>(*this, "_get_result_def");
}

void CORBA_OperationDef::result_def(CORBA_IDLType* type) {
  idl::invoke(*this, "_set_result_def", type);
}

CORBA_ParDescriptionSeq* CORBA_OperationDef::params() {
  return idl::invoke<CORBA_ParDescriptionSeq*>(*this, "_get_params");
}

// Replaces all parameters at once, and their order in the sequence is the order of the operation's
// arguments.
void CORBA_OperationDef::params(const CORBA_ParDescriptionSeq& params) {
  idl::invoke(*this, "_set_params", params);
}

CORBA::OperationMode CORBA_OperationDef::mode() {
  return idl::invoke<CORBA::OperationMode>(*this, "_get_mode");
}

void CORBA_OperationDef::mode(CORBA::OperationMode mode) { idl::invoke(*this, "_set_mode", mode); }

CORBA_ContextIdSeq* CORBA_OperationDef::contexts() {
  return idl::invoke<CORBA_ContextIdSeq*>(*this, "_get_contexts");
}

void CORBA_OperationDef::contexts(const CORBA_ContextIdSeq& contexts) {
  idl::invoke(*this, "_set_contexts", contexts);
}

CORBA_ExceptionDefSeq* CORBA_OperationDef::exceptions() {
  return idl::invoke<CORBA_ExceptionDefSeq*>(*this, "_get_exceptions");
}

// Sends references to exception definitions, not the ExceptionDescription values found in an
// operation's description.
void CORBA_OperationDef::exceptions(const CORBA_ExceptionDefSeq& exceptions) {
  idl::invoke(*this, "_set_exceptions", exceptions);
}
