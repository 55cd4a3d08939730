#include "orblib/CORBA/src/repository/module_def.h"

#include "orblib/CORBA/src/idl/invoke.h"

TAV_DEFINE_CORBA_INTERFACE(ModuleDef, "IDL:omg.org/CORBA/ModuleDef:1.0");

TAV_DEFINE_CORBA_INTERFACE(ConstantDef, "IDL:omg.org/CORBA/ConstantDef:1.0");

CORBA_TypeCode* CORBA_ConstantDef::type() {
  return idl::invoke<CORBA_TypeCode*>(*this, "_get_type");
}

CORBA_IDLType* CORBA_ConstantDef::type_def() {
  return idl::invoke<CORBA_IDLType*>(*this, "_get_type_def");
}

void CORBA_ConstantDef::type_def(CORBA_IDLType* type) { idl::invoke(*this, "_set_type_def", type); }

CORBA_Any* CORBA_ConstantDef::value() { return idl::invoke<CORBA_Any*>(*this, "_get_value"); }

void CORBA_ConstantDef::value(const CORBA_Any& value) { idl::invoke(*this, "_set_value", value); }
