// The client of an Interface Repository, whose server is another program. Throughout this folder an
// operation is a remote call that runs the dispatcher, and whatever it returns by pointer is the
// caller's: hold it in its `_var`.
#pragma once

#include "orblib/CORBA/src/repository/anonymous_types.h"
#include "orblib/CORBA/src/repository/container.h"

/// The outermost container, which also makes the types that have no name.
class CORBA_Repository : public idl::Interface<CORBA_Repository, CORBA_Container> {
 public:
  static const CORBA_TypeInfo _class_info;
  explicit CORBA_Repository(const char* name = nullptr) : CORBA_Object(name, kProxy) {}

  /// Nil for an unknown repository id.
  virtual CORBA_Contained* lookup_id(const char* id);

  virtual CORBA_PrimitiveDef* get_primitive(CORBA::PrimitiveKind kind);
  virtual CORBA_StringDef* create_string(CORBA::ULong bound);
  virtual CORBA_WstringDef* create_wstring(CORBA::ULong bound);
  virtual CORBA_SequenceDef* create_sequence(CORBA::ULong bound, CORBA_IDLType* element_type);
  virtual CORBA_ArrayDef* create_array(CORBA::ULong length, CORBA_IDLType* element_type);

  // Beyond the OMG interface; their meaning is the server's.

  virtual void private_add_id(CORBA_Contained* definition);
  virtual void private_remove_id(CORBA_Contained* definition);
};

using CORBA_Repository_ptr = CORBA_Repository*;
using CORBA_Repository_var = idl::Holder<CORBA_Repository>;

namespace CORBA {

TAV_DECLARE_TYPECODE(Repository);

}  // namespace CORBA
