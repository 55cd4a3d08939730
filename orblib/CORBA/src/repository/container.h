/*
 * Declares the client's view of a scope in the interface repository: an object that finds, lists
 * and creates the definitions nested in it. A constructed container is a proxy under the given
 * name. The searches return references to definitions, while describe_contents pairs a reference
 * with its kind and its description, which spares a separate describe call for each result. The
 * create methods take the repository id, name and version first, then whatever that kind of
 * definition needs, and return a reference to the new definition.
 */
#pragma once

#include "orblib/CORBA/src/repository/contained.h"
#include "orblib/CORBA/src/typecode/members.h"

// The classes declared here appear below just as pointers and references, so declarations are
// enough. Including interface_def.h instead would be circular, since it reaches this header
// through member_defs.h.
class CORBA_AliasDef;
class CORBA_ConstantDef;
class CORBA_EnumDef;
class CORBA_EstructDef;
class CORBA_ExceptionDef;
class CORBA_InterfaceDef;
class CORBA_InterfaceDefSeq;
class CORBA_ModuleDef;
class CORBA_StructDef;
class CORBA_UnionDef;

/// A definition that holds other definitions.
class CORBA_Container : public idl::Interface<CORBA_Container, CORBA_IRObject> {
 public:
  /// One definition with what its `describe` would give.
  struct Description {
    CORBA_Contained_var contained_object;
    // Tells a reader which description struct to expect in `value`: a module's entry, for example,
    // carries a CORBA_ModuleDescription. The braces zero the field, so a default-constructed entry
    // holds no stray kind.
    CORBA::DefinitionKind kind{};
    CORBA_Any value;
    using _fields =
        idl::Fields<&Description::contained_object, &Description::kind, &Description::value>;
  };
  using Description_var = idl::Holder<Description>;
  TAV_DECLARE_NESTED_TYPECODE(Description);

  class DescriptionSeq : public idl::Sequence<DescriptionSeq, Description> {
   public:
    using Sequence::Sequence;
  };
  using DescriptionSeq_var = idl::Holder<DescriptionSeq>;
  TAV_DECLARE_NESTED_TYPECODE(DescriptionSeq);

  static const CORBA_TypeInfo _class_info;
  // CORBA_Object is initialised by name although it is not a direct base, which C++ allows only
  // for a virtual base. The most derived class runs that initialiser, so a subclass has to repeat
  // it in its own constructor.
  explicit CORBA_Container(const char* name = nullptr) : CORBA_Object(name, kProxy) {}

  // Searching. `dk_all` admits every kind, and -1 any number of levels or results.

  virtual CORBA_Contained* lookup(const char* scoped_name);
  virtual CORBA_ContainedSeq* contents(CORBA::DefinitionKind limit_type,
                                       CORBA::Boolean exclude_inherited);
  // With levels_to_search at 1 the search stays among the definitions directly in this container;
  // 2 also looks one scope further down.
  virtual CORBA_ContainedSeq* lookup_name(const char* name, CORBA::Long levels_to_search,
                                          CORBA::DefinitionKind limit_type,
                                          CORBA::Boolean exclude_inherited);
  virtual DescriptionSeq* describe_contents(CORBA::DefinitionKind limit_type,
                                            CORBA::Boolean exclude_inherited,
                                            CORBA::Long max_returned);

  // New definitions in this container.

  virtual CORBA_ModuleDef* create_module(const char* id, const char* name, const char* version);
  // The Any carries a TypeCode of its own, which has to agree with the type that `type` refers to.
  virtual CORBA_ConstantDef* create_constant(const char* id, const char* name, const char* version,
                                             CORBA_IDLType* type, const CORBA_Any& value);
  virtual CORBA_StructDef* create_struct(const char* id, const char* name, const char* version,
                                         const CORBA_StructMemberSeq& members);
  virtual CORBA_UnionDef* create_union(const char* id, const char* name, const char* version,
                                       CORBA_IDLType* discriminator_type,
                                       const CORBA_UnionMemberSeq& members);
  virtual CORBA_EnumDef* create_enum(const char* id, const char* name, const char* version,
                                     const CORBA_EnumMemberSeq& members);
  virtual CORBA_AliasDef* create_alias(const char* id, const char* name, const char* version,
                                       CORBA_IDLType* original_type);
  virtual CORBA_ExceptionDef* create_exception(const char* id, const char* name,
                                               const char* version,
                                               const CORBA_StructMemberSeq& members);
  // An interface without explicit bases is created with an empty sequence.
  virtual CORBA_InterfaceDef* create_interface(const char* id, const char* name,
                                               const char* version,
                                               const CORBA_InterfaceDefSeq& base_interfaces);

  // Beyond the OMG interface; their meaning is the server's.

  virtual CORBA_EstructDef* create_estruct(const char* id, const char* name, const char* version,
                                           CORBA_EstructDef* base,
                                           const CORBA_StructMemberSeq& members);
  virtual CORBA_InterfaceDef* forward_declare_interface(const char* id, const char* name,
                                                        const char* version);
  virtual void traverse(CORBA_Object* visitor);
  // Takes the arguments of lookup_name in the same order, plus a limit on results like that of
  // describe_contents.
  virtual CORBA_ContainedSeq* private_lookup(const char* name, CORBA::Long levels_to_search,
                                             CORBA::DefinitionKind limit_type,
                                             CORBA::Boolean exclude_inherited,
                                             CORBA::Long max_returned);
  virtual void private_add_name(CORBA_Contained* definition);
  virtual void private_remove_name(CORBA_Contained* definition);
};

using CORBA_Container_ptr = CORBA_Container*;
using CORBA_Container_var = idl::Holder<CORBA_Container>;

namespace CORBA {

TAV_DECLARE_TYPECODE(Container);

}  // namespace CORBA
