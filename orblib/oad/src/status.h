// What an activation daemon reports about the implementations that it holds.
#pragma once

#include "orblib/CORBA/src/basic/fields.h"
#include "orblib/CORBA/src/basic/implementation_def.h"
#include "orblib/CORBA/src/basic/sequence.h"
#include "orblib/CORBA/src/object/object.h"

namespace Activation {

using ::operator<<;
using ::operator>>;

/// What each state means is the daemon's affair; the runtime only carries the numbers.
enum ObjectState : CORBA::ULong { STATE_0, STATE_1, STATE_2, STATE_3 };
constexpr ObjectState last_enumerator(ObjectState) { return STATE_3; }

/// One object of an implementation.
struct ObjectStatus {
  CORBA::Long number = 0;
  ObjectState state = STATE_0;
  CORBA_Object_var obj;
  using _fields = idl::Fields<&ObjectStatus::number, &ObjectStatus::state, &ObjectStatus::obj>;
};

class ObjectStatusList : public idl::Sequence<ObjectStatusList, ObjectStatus> {
 public:
  using Sequence::Sequence;
};

/// An implementation and its objects. Writing one whose `impl` is nil raises CORBA_BAD_PARAM.
struct ImplementationStatus {
  TAVEXT_CreationImplDef_var impl;
  ObjectStatusList objects;
  using _fields = idl::Fields<&ImplementationStatus::impl, &ImplementationStatus::objects>;
};

class ImplStatusList : public idl::Sequence<ImplStatusList, ImplementationStatus> {
 public:
  using Sequence::Sequence;
};

using ObjectStatus_var = idl::Holder<ObjectStatus>;
using ObjectStatusList_var = idl::Holder<ObjectStatusList>;
using ImplementationStatus_var = idl::Holder<ImplementationStatus>;
using ImplStatusList_var = idl::Holder<ImplStatusList>;

}  // namespace Activation
