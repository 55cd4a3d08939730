// The definitions of modules and constants.
#pragma once

#include "orblib/CORBA/src/repository/container.h"

/// A module: a scope and nothing more.
class CORBA_ModuleDef : public idl::Interface<CORBA_ModuleDef, CORBA_Container, CORBA_Contained> {
 public:
  static const CORBA_TypeInfo _class_info;
  explicit CORBA_ModuleDef(const char* name = nullptr) : CORBA_Object(name, kProxy) {}
};

/// A named constant.
class CORBA_ConstantDef : public idl::Interface<CORBA_ConstantDef, CORBA_Contained> {
 public:
  static const CORBA_TypeInfo _class_info;
  explicit CORBA_ConstantDef(const char* name = nullptr) : CORBA_Object(name, kProxy) {}

  virtual CORBA_TypeCode* type();
  virtual CORBA_IDLType* type_def();
  virtual void type_def(CORBA_IDLType* type);
  virtual CORBA_Any* value();
  virtual void value(const CORBA_Any& value);
};

using CORBA_ModuleDef_ptr = CORBA_ModuleDef*;
using CORBA_ModuleDef_var = idl::Holder<CORBA_ModuleDef>;
using CORBA_ConstantDef_ptr = CORBA_ConstantDef*;
using CORBA_ConstantDef_var = idl::Holder<CORBA_ConstantDef>;

namespace CORBA {

TAV_DECLARE_TYPECODE(ModuleDef);
TAV_DECLARE_TYPECODE(ConstantDef);

}  // namespace CORBA
