// The definitions of types that have a name.
#pragma once

#include "orblib/CORBA/src/repository/container.h"

/// What all named types but interfaces have in common.
class CORBA_TypedefDef : public idl::Interface<CORBA_TypedefDef, CORBA_Contained, CORBA_IDLType> {
 public:
  static const CORBA_TypeInfo _class_info;
  explicit CORBA_TypedefDef(const char* name = nullptr) : CORBA_Object(name, kProxy) {}
};

/// A structure, and the scope of the types declared inside it.
class CORBA_StructDef : public idl::Interface<CORBA_StructDef, CORBA_TypedefDef, CORBA_Container> {
 public:
  static const CORBA_TypeInfo _class_info;
  explicit CORBA_StructDef(const char* name = nullptr) : CORBA_Object(name, kProxy) {}

  virtual CORBA_StructMemberSeq* members();
  virtual void members(const CORBA_StructMemberSeq& members);
};

/// A structure that extends another; `members` are its own. OMG IDL has no such type.
class CORBA_EstructDef : public idl::Interface<CORBA_EstructDef, CORBA_TypedefDef> {
 public:
  static const CORBA_TypeInfo _class_info;
  explicit CORBA_EstructDef(const char* name = nullptr) : CORBA_Object(name, kProxy) {}

  virtual CORBA_EstructDef* base_def();
  virtual void base_def(CORBA_EstructDef* base);
  virtual CORBA_TypeCode* base();
  virtual CORBA_StructMemberSeq* members();
  virtual void members(const CORBA_StructMemberSeq& members);
};

/// A union, and the scope of the types declared inside it.
class CORBA_UnionDef : public idl::Interface<CORBA_UnionDef, CORBA_TypedefDef, CORBA_Container> {
 public:
  static const CORBA_TypeInfo _class_info;
  explicit CORBA_UnionDef(const char* name = nullptr) : CORBA_Object(name, kProxy) {}

  virtual CORBA_TypeCode* discriminator_type();
  virtual CORBA_IDLType* discriminator_type_def();
  virtual void discriminator_type_def(CORBA_IDLType* type);
  virtual CORBA_UnionMemberSeq* members();
  virtual void members(const CORBA_UnionMemberSeq& members);
};

/// An enumeration.
class CORBA_EnumDef : public idl::Interface<CORBA_EnumDef, CORBA_TypedefDef> {
 public:
  static const CORBA_TypeInfo _class_info;
  explicit CORBA_EnumDef(const char* name = nullptr) : CORBA_Object(name, kProxy) {}

  virtual CORBA_EnumMemberSeq* members();
  virtual void members(const CORBA_EnumMemberSeq& members);
};

/// Another name for a type.
class CORBA_AliasDef : public idl::Interface<CORBA_AliasDef, CORBA_TypedefDef> {
 public:
  static const CORBA_TypeInfo _class_info;
  explicit CORBA_AliasDef(const char* name = nullptr) : CORBA_Object(name, kProxy) {}

  virtual CORBA_IDLType* original_type_def();
  virtual void original_type_def(CORBA_IDLType* type);
};

using CORBA_TypedefDef_ptr = CORBA_TypedefDef*;
using CORBA_TypedefDef_var = idl::Holder<CORBA_TypedefDef>;
using CORBA_StructDef_ptr = CORBA_StructDef*;
using CORBA_StructDef_var = idl::Holder<CORBA_StructDef>;
using CORBA_EstructDef_ptr = CORBA_EstructDef*;
using CORBA_EstructDef_var = idl::Holder<CORBA_EstructDef>;
using CORBA_UnionDef_ptr = CORBA_UnionDef*;
using CORBA_UnionDef_var = idl::Holder<CORBA_UnionDef>;
using CORBA_EnumDef_ptr = CORBA_EnumDef*;
using CORBA_EnumDef_var = idl::Holder<CORBA_EnumDef>;
using CORBA_AliasDef_ptr = CORBA_AliasDef*;
using CORBA_AliasDef_var = idl::Holder<CORBA_AliasDef>;

namespace CORBA {

TAV_DECLARE_TYPECODE(TypedefDef);
TAV_DECLARE_TYPECODE(StructDef);
TAV_DECLARE_TYPECODE(EstructDef);
TAV_DECLARE_TYPECODE(UnionDef);
TAV_DECLARE_TYPECODE(EnumDef);
TAV_DECLARE_TYPECODE(AliasDef);

}  // namespace CORBA
