#pragma once

#include "orblib/CORBA/src/any/any.h"
#include "orblib/CORBA/src/basic/fields.h"
#include "orblib/CORBA/src/basic/sequence.h"
#include "orblib/CORBA/src/typecode/ir_object.h"

class CORBA_Container;
class CORBA_Repository;

/// A definition that has an identity and lies in a container.
class CORBA_Contained : public idl::Interface<CORBA_Contained, CORBA_IRObject> {
 public:
  /// `value` holds the description structure that goes with `kind`.
  struct Description {
    CORBA::DefinitionKind kind{};
    CORBA_Any value;
    using _fields = idl::Fields<&Description::kind, &Description::value>;
  };
  using Description_var = idl::Holder<Description>;
  TAV_DECLARE_NESTED_TYPECODE(Description);

  static const CORBA_TypeInfo _class_info;
  explicit CORBA_Contained(const char* name = nullptr) : CORBA_Object(name, kProxy) {}

  virtual char* id();
  virtual void id(const char* id);
  virtual char* name();
  virtual void name(const char* name);
  virtual char* version();
  virtual void version(const char* version);
  virtual CORBA_Container* defined_in();
  /// The scoped name from the repository down, such as "::Bank::Account".
  virtual char* absolute_name();
  virtual CORBA_Repository* containing_repository();

  virtual Description* describe();
  virtual void move(CORBA_Container* new_container, const char* new_name, const char* new_version);
  /// Beyond the OMG interface; its meaning is the server's.
  virtual void visit(CORBA_Object* visitor);
};

class CORBA_ContainedSeq : public idl::Sequence<CORBA_ContainedSeq, CORBA_Contained*> {
 public:
  using Sequence::Sequence;
  using Sequence_ContainedSeq = Sequence_element;
};

using CORBA_Contained_ptr = CORBA_Contained*;
using CORBA_Contained_var = idl::Holder<CORBA_Contained>;
using CORBA_ContainedSeq_var = idl::Holder<CORBA_ContainedSeq>;

namespace CORBA {

TAV_DECLARE_TYPECODE(Contained);
TAV_DECLARE_TYPECODE(ContainedSeq);

}  // namespace CORBA
