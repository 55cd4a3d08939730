#include "orblib/CORBA/src/repository/named_types.h"

#include "orblib/CORBA/src/idl/invoke.h"

TAV_DEFINE_CORBA_INTERFACE(TypedefDef, "IDL:omg.org/CORBA/TypedefDef:1.0");

TAV_DEFINE_CORBA_INTERFACE(StructDef, "IDL:omg.org/CORBA/StructDef:1.0");

CORBA_StructMemberSeq* CORBA_StructDef::members() {
  return idl::invoke<CORBA_StructMemberSeq*>(*this, "_get_members");
}

void CORBA_StructDef::members(const CORBA_StructMemberSeq& members) {
  idl::invoke(*this, "_set_members", members);
}

TAV_DEFINE_CORBA_INTERFACE(EstructDef, "IDL:omg.org/CORBA/EstructDef:1.0");

CORBA_EstructDef* CORBA_EstructDef::base_def() {
  return idl::invoke<CORBA_EstructDef*>(*this, "_get_base_def");
}

void CORBA_EstructDef::base_def(CORBA_EstructDef* base) {
  idl::invoke(*this, "_set_base_def", base);
}

CORBA_TypeCode* CORBA_EstructDef::base() {
  return idl::invoke<CORBA_TypeCode*>(*this, "_get_base");
}

CORBA_StructMemberSeq* CORBA_EstructDef::members() {
  return idl::invoke<CORBA_StructMemberSeq*>(*this, "_get_members");
}

void CORBA_EstructDef::members(const CORBA_StructMemberSeq& members) {
  idl::invoke(*this, "_set_members", members);
}

TAV_DEFINE_CORBA_INTERFACE(UnionDef, "IDL:omg.org/CORBA/UnionDef:1.0");

CORBA_TypeCode* CORBA_UnionDef::discriminator_type() {
  return idl::invoke<CORBA_TypeCode*>(*this, "_get_discriminator_type");
}

CORBA_IDLType* CORBA_UnionDef::discriminator_type_def() {
  return idl::invoke<CORBA_IDLType*>(*this, "_get_discriminator_type_def");
}

void CORBA_UnionDef::discriminator_type_def(CORBA_IDLType* type) {
  idl::invoke(*this, "_set_discriminator_type_def", type);
}

CORBA_UnionMemberSeq* CORBA_UnionDef::members() {
  return idl::invoke<CORBA_UnionMemberSeq*>(*this, "_get_members");
}

void CORBA_UnionDef::members(const CORBA_UnionMemberSeq& members) {
  idl::invoke(*this, "_set_members", members);
}

TAV_DEFINE_CORBA_INTERFACE(EnumDef, "IDL:omg.org/CORBA/EnumDef:1.0");

CORBA_EnumMemberSeq* CORBA_EnumDef::members() {
  return idl::invoke<CORBA_EnumMemberSeq*>(*this, "_get_members");
}

void CORBA_EnumDef::members(const CORBA_EnumMemberSeq& members) {
  idl::invoke(*this, "_set_members", members);
}

TAV_DEFINE_CORBA_INTERFACE(AliasDef, "IDL:omg.org/CORBA/AliasDef:1.0");

CORBA_IDLType* CORBA_AliasDef::original_type_def() {
  return idl::invoke<CORBA_IDLType*>(*this, "_get_original_type_def");
}

void CORBA_AliasDef::original_type_def(CORBA_IDLType* type) {
  idl::invoke(*this, "_set_original_type_def", type);
}
