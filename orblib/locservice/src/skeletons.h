// What servants of the IDL module ObjLocation derive from.
#pragma once

#include "orblib/CORBA/src/idl/skeleton.h"
#include "orblib/locservice/src/interfaces.h"

namespace _sk_ObjLocation {

class _sk_TriggerHandler : public idl::Skeleton<ObjLocation::TriggerHandler> {
 public:
  static const CORBA_TypeInfo _skel_info;
  using Skeleton::Skeleton;

  void impl_is_down(const ObjLocation::Desc& desc) override = 0;
  void impl_is_ready(const ObjLocation::Desc& desc) override = 0;
};

class _sk_Agent : public idl::Skeleton<ObjLocation::Agent> {
 public:
  static const CORBA_TypeInfo _skel_info;
  using Skeleton::Skeleton;

  ObjLocation::ObjSeqSeq* all_available() override = 0;
  ObjLocation::HostnameSeq* all_agent_locations() override = 0;
  ObjLocation::DescSeq* all_instances_descs(const char* id) override = 0;
  ObjLocation::DescSeq* all_replica_descs(const char* id, const char* name) override = 0;
  ObjLocation::ObjSeq* all_instances(const char* id) override = 0;
  ObjLocation::ObjSeq* all_replica(const char* id, const char* name) override = 0;
  CORBA::Boolean willRefreshOADs() override = 0;
  void willRefreshOADs(CORBA::Boolean refresh) override = 0;
  ObjLocation::DescSeqSeq* all_available_descs() override = 0;
  ObjLocation::RepositoryIdSeq* all_repository_ids() override = 0;
  void reg_trigger(const ObjLocation::TriggerDesc& desc,
                   ObjLocation::TriggerHandler* handler) override = 0;
  void unreg_trigger(const ObjLocation::TriggerDesc& desc,
                     ObjLocation::TriggerHandler* handler) override = 0;
};

}  // namespace _sk_ObjLocation
