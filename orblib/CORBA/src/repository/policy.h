#pragma once

#include "orblib/CORBA/src/idl/interface.h"
#include "orblib/CORBA/src/typecode/constants.h"

namespace CORBA {
using PolicyType = ULong;
}

/// A policy object of another process. This ORB serves none.
class CORBA_Policy : public idl::Interface<CORBA_Policy> {
 public:
  static const CORBA_TypeInfo _class_info;
  explicit CORBA_Policy(const char* name = nullptr) : CORBA_Object(name, kProxy) {}

  /// For the caller to release.
  virtual CORBA_Policy* copy();
  virtual void destroy();
  virtual CORBA::PolicyType policy_type();
};

using CORBA_Policy_ptr = CORBA_Policy*;
using CORBA_Policy_var = idl::Holder<CORBA_Policy>;

namespace CORBA {

using Policy = CORBA_Policy;
using Policy_ptr = CORBA_Policy_ptr;
using Policy_var = CORBA_Policy_var;

TAV_DECLARE_TYPECODE(PolicyType);
TAV_DECLARE_TYPECODE(Policy);

}  // namespace CORBA
