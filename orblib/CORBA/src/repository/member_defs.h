// The definitions of what an interface offers: attributes, operations and their exceptions.
#pragma once

#include "orblib/CORBA/src/repository/container.h"
#include "orblib/CORBA/src/repository/member_descriptions.h"

/// A user exception, and the scope of the types declared inside it.
class CORBA_ExceptionDef
    : public idl::Interface<CORBA_ExceptionDef, CORBA_Contained, CORBA_Container> {
 public:
  static const CORBA_TypeInfo _class_info;
  // CORBA_Object is a virtual base reached through both Contained and Container, so it is
  // initialised here, once, for the whole object.
  explicit CORBA_ExceptionDef(const char* name = nullptr) : CORBA_Object(name, kProxy) {}

  // Declared here because an exception is not a CORBA_IDLType and so inherits no type(). For the
  // same reason an exception cannot be passed where a CORBA_IDLType is wanted, such as an
  // attribute's type.
  virtual CORBA_TypeCode* type();
  virtual CORBA_StructMemberSeq* members();
  // Overwrites the member list as a whole.
  virtual void members(const CORBA_StructMemberSeq& members);
};

// Holds references to the definitions. CORBA_ExcDescriptionSeq is its counterpart holding values.
class CORBA_ExceptionDefSeq : public idl::Sequence<CORBA_ExceptionDefSeq, CORBA_ExceptionDef*> {
 public:
  using Sequence::Sequence;
  using Sequence_ExceptionDefSeq = Sequence_element;
};

/// An attribute.
class CORBA_AttributeDef : public idl::Interface<CORBA_AttributeDef, CORBA_Contained> {
 public:
  static const CORBA_TypeInfo _class_info;
  explicit CORBA_AttributeDef(const char* name = nullptr) : CORBA_Object(name, kProxy) {}

  // The TypeCode describes the type by value and can be used with no further calls, while type_def
  // refers to the live definition in the repository.
  virtual CORBA_TypeCode* type();
  virtual CORBA_IDLType* type_def();
  virtual void type_def(CORBA_IDLType* type);
  virtual CORBA::AttributeMode mode();
  // Switches the attribute between ATTR_NORMAL and ATTR_READONLY.
  virtual void mode(CORBA::AttributeMode mode);
};

/// An operation. CORBA_ORB::create_operation_list makes an argument list for it.
class CORBA_OperationDef : public idl::Interface<CORBA_OperationDef, CORBA_Contained> {
 public:
  static const CORBA_TypeInfo _class_info;
  explicit CORBA_OperationDef(const char* name = nullptr) : CORBA_Object(name, kProxy) {}

  // An operation without a result reports the void TypeCode here.
  virtual CORBA_TypeCode* result();
  virtual CORBA_IDLType* result_def();
  virtual void result_def(CORBA_IDLType* type);
  // The returned sequence belongs to the caller. Changing it leaves the repository as it was until
  // it is passed to the setter.
  virtual CORBA_ParDescriptionSeq* params();
  virtual void params(const CORBA_ParDescriptionSeq& params);
  virtual CORBA::OperationMode mode();
  // OP_ONEWAY suits just operations with a void result, no out or inout parameters and no user
  // exceptions, since a oneway call has no reply to carry them.
  virtual void mode(CORBA::OperationMode mode);
  virtual CORBA_ContextIdSeq* contexts();
  virtual void contexts(const CORBA_ContextIdSeq& contexts);
  virtual CORBA_ExceptionDefSeq* exceptions();
  virtual void exceptions(const CORBA_ExceptionDefSeq& exceptions);
};

using CORBA_ExceptionDef_ptr = CORBA_ExceptionDef*;
using CORBA_ExceptionDef_var = idl::Holder<CORBA_ExceptionDef>;
using CORBA_ExceptionDefSeq_var = idl::Holder<CORBA_ExceptionDefSeq>;
using CORBA_AttributeDef_ptr = CORBA_AttributeDef*;
using CORBA_AttributeDef_var = idl::Holder<CORBA_AttributeDef>;
using CORBA_OperationDef_ptr = CORBA_OperationDef*;
using CORBA_OperationDef_var = idl::Holder<CORBA_OperationDef>;

namespace CORBA {

TAV_DECLARE_TYPECODE(ExceptionDef);
TAV_DECLARE_TYPECODE(ExceptionDefSeq);
TAV_DECLARE_TYPECODE(AttributeDef);
TAV_DECLARE_TYPECODE(OperationDef);

}  // namespace CORBA
