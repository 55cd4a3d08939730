#include "orblib/CORBA/src/repository/policy.h"

#include "orblib/CORBA/src/idl/invoke.h"
#include "orblib/CORBA/src/typecode/predefined.h"

TAV_DEFINE_TYPECODE(CORBA, PolicyType,
                    idl::alias_type("IDL:omg.org/CORBA/PolicyType:1.0", "CORBA_PolicyType",
                                    _tc_ulong_get()));

TAV_DEFINE_CORBA_INTERFACE(Policy, "IDL:omg.org/CORBA/Policy:1.0");

CORBA_Policy* CORBA_Policy::copy() { return idl::invoke<CORBA_Policy*>(*this, "copy"); }

void CORBA_Policy::destroy() { idl::invoke(*this, "destroy"); }

CORBA::PolicyType CORBA_Policy::policy_type() {
  return idl::invoke<CORBA::PolicyType>(*this, "_get_policy_type");
}
