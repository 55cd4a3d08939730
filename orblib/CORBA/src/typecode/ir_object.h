// The two roots of the Interface Repository's interfaces. They lie below the others because the
// members of a TypeCode refer to them.
#pragma once

#include "orblib/CORBA/src/idl/interface.h"
#include "orblib/CORBA/src/typecode/constants.h"

namespace CORBA {

enum DefinitionKind : ULong {
  dk_none,
  dk_all,
  dk_Attribute,
  dk_Constant,
  dk_Exception,
  dk_Interface,
  dk_Module,
  dk_Operation,
  dk_Typedef,
  dk_Alias,
  dk_Struct,
  dk_Union,
  dk_Enum,
  dk_Primitive,
  dk_String,
  dk_Sequence,
  dk_Array,
  dk_Repository,
  dk_Wstring,
  dk_Fixed,
};
constexpr DefinitionKind last_enumerator(DefinitionKind) { return dk_Fixed; }

}  // namespace CORBA

/// Any object of the repository.
class CORBA_IRObject : public idl::Interface<CORBA_IRObject> {
 public:
  static const CORBA_TypeInfo _class_info;
  explicit CORBA_IRObject(const char* name = nullptr) : CORBA_Object(name, kProxy) {}

  virtual CORBA::DefinitionKind def_kind();
  virtual void destroy();
  /// For the caller to free.
  virtual char* comment();
  virtual void comment(const char* text);
};

/// An object of the repository that denotes a type.
class CORBA_IDLType : public idl::Interface<CORBA_IDLType, CORBA_IRObject> {
 public:
  static const CORBA_TypeInfo _class_info;
  explicit CORBA_IDLType(const char* name = nullptr) : CORBA_Object(name, kProxy) {}

  /// For the caller to release.
  virtual CORBA_TypeCode* type();
};

using CORBA_IRObject_ptr = CORBA_IRObject*;
using CORBA_IRObject_var = idl::Holder<CORBA_IRObject>;
using CORBA_IDLType_ptr = CORBA_IDLType*;
using CORBA_IDLType_var = idl::Holder<CORBA_IDLType>;

namespace CORBA {

TAV_DECLARE_TYPECODE(DefinitionKind);
TAV_DECLARE_TYPECODE(IRObject);
TAV_DECLARE_TYPECODE(IDLType);

}  // namespace CORBA
