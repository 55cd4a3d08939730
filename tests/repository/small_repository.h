// Servants of a repository that knows one interface, probe::Probe, and of it one operation.
#pragma once

#include "tests/support/probe/probe.h"

namespace small {

/// `string exchange(in string given, inout string kept, out unsigned long size)`.
class Exchange : public idl::Skeleton<CORBA_OperationDef> {
 public:
  Exchange();
  CORBA_ParDescriptionSeq* params() override { return new CORBA_ParDescriptionSeq(parameters); }

  CORBA_ParDescriptionSeq parameters;
};

class ProbeDefinition : public idl::Skeleton<CORBA_InterfaceDef> {
 public:
  FullInterfaceDescription* describe_interface() override;
  CORBA_Contained* lookup(const char* name) override;

 private:
  CORBA_OperationDef_var _exchange = new Exchange;
};

class Repository : public idl::Skeleton<CORBA_Repository> {
 public:
  CORBA_Contained* lookup_id(const char* id) override;

 private:
  CORBA_InterfaceDef_var _probe = new ProbeDefinition;
};

/// Makes `object`, which it adopts, the initial reference "InterfaceRepository".
class Resolver : public TAVResolver {
 public:
  explicit Resolver(CORBA_Object* object) : TAVResolver("InterfaceRepository"), _object(object) {}
  CORBA_Object* resolve(CORBA_ORB*) override { return CORBA_Object::_duplicate(_object); }

 private:
  CORBA_Object_var _object;
};

}  // namespace small
