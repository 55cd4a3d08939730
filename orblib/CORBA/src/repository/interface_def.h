/*
 * Declares the repository's definition of an interface, which is at once a scope for nested types,
 * an entry in an enclosing scope and a type usable in other definitions. Callers read its parts
 * one at a time, or take them together through describe_interface. Attributes and operations are
 * created here, while nested types come from the create methods inherited from CORBA_Container.
 */
#pragma once

#include "orblib/CORBA/src/repository/member_defs.h"

// The class below uses this sequence before its definition, which in turn needs CORBA_InterfaceDef
// as its element type.
class CORBA_InterfaceDefSeq;

/// An interface, as CORBA_Object::_get_interface gives it.
class CORBA_InterfaceDef
    : public idl::Interface<CORBA_InterfaceDef, CORBA_Container, CORBA_Contained, CORBA_IDLType> {
 public:
  /// All that a caller without stubs needs, in one reply.
  struct FullInterfaceDescription {
    CORBA_String_var name;
    CORBA_String_var id;
    CORBA_String_var defined_in;
    CORBA_String_var version;
    // Operations arrive as full descriptions with their parameters and exceptions inside, so a
    // request can be built without asking for each OperationDef.
    CORBA_OpDescriptionSeq operations;
    CORBA_AttrDescriptionSeq attributes;
    // Bases are given by repository id here, but base_interfaces() returns references to their
    // definitions.
    CORBA_RepositoryIdSeq base_interfaces;
    CORBA_TypeCode_var type;
    using _fields =
        idl::DescriptionFields<FullInterfaceDescription, &FullInterfaceDescription::operations,
                               &FullInterfaceDescription::attributes,
                               &FullInterfaceDescription::base_interfaces,
                               &FullInterfaceDescription::type>;
  };
  using FullInterfaceDescription_var = idl::Holder<FullInterfaceDescription>;
  TAV_DECLARE_NESTED_TYPECODE(FullInterfaceDescription);

  static const CORBA_TypeInfo _class_info;
  // The three bases share one virtual CORBA_Object, and this class, when most derived, is the one
  // that initialises it. The initialisers in the base constructors are then skipped.
  explicit CORBA_InterfaceDef(const char* name = nullptr) : CORBA_Object(name, kProxy) {}

  virtual CORBA_InterfaceDefSeq* base_interfaces();
  virtual void base_interfaces(const CORBA_InterfaceDefSeq& bases);
  /// Whether the interface is declared but not yet defined. Beyond the OMG interface.
  virtual CORBA::Boolean forward_declared();

  /// Whether the interface described is or inherits `interface_id`; `_is_a` asks about this object.
  virtual CORBA::Boolean is_a(const char* interface_id);
  // The caller owns the returned value and can keep it in a FullInterfaceDescription_var.
  virtual FullInterfaceDescription* describe_interface();

  virtual CORBA_AttributeDef* create_attribute(const char* id, const char* name,
                                               const char* version, CORBA_IDLType* type,
                                               CORBA::AttributeMode mode);
  // `result` refers to a definition already in the repository, not to a TypeCode. The sequences
  // for parameters, exceptions and contexts may be empty but cannot be left out.
  virtual CORBA_OperationDef* create_operation(const char* id, const char* name,
                                               const char* version, CORBA_IDLType* result,
                                               CORBA::OperationMode mode,
                                               const CORBA_ParDescriptionSeq& params,
                                               const CORBA_ExceptionDefSeq& exceptions,
                                               const CORBA_ContextIdSeq& contexts);
};

// The elements are object references, so the sequence gives access to the definitions themselves
// and not to copies of their contents.
class CORBA_InterfaceDefSeq : public idl::Sequence<CORBA_InterfaceDefSeq, CORBA_InterfaceDef*> {
 public:
  using Sequence::Sequence;
  using Sequence_InterfaceDefSeq = Sequence_element;
};

using CORBA_InterfaceDef_ptr = CORBA_InterfaceDef*;
using CORBA_InterfaceDef_var = idl::Holder<CORBA_InterfaceDef>;
using CORBA_InterfaceDefSeq_var = idl::Holder<CORBA_InterfaceDefSeq>;

namespace CORBA {

TAV_DECLARE_TYPECODE(InterfaceDef);
TAV_DECLARE_TYPECODE(InterfaceDefSeq);

}  // namespace CORBA
