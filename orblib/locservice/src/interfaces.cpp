#include "orblib/locservice/src/interfaces.h"

#include "orblib/CORBA/src/basic/repository_id.h"
#include "orblib/CORBA/src/idl/invoke.h"

namespace ObjLocation {

const Fail::Description Fail::_description =
    describe("ObjLocation::Fail", TAV_REPOSITORY_ID("ObjLocation/Fail"));

const CORBA_TypeInfo TriggerHandler::_class_info =
    _describe("ObjLocation::TriggerHandler", TAV_REPOSITORY_ID("ObjLocation/TriggerHandler"));

void TriggerHandler::impl_is_down(const Desc& desc) { idl::invoke(*this, "impl_is_down", desc); }

void TriggerHandler::impl_is_ready(const Desc& desc) { idl::invoke(*this, "impl_is_ready", desc); }

const CORBA_TypeInfo Agent::_class_info =
    _describe("ObjLocation::Agent", TAV_REPOSITORY_ID("ObjLocation/Agent"));

ObjSeqSeq* Agent::all_available() { return idl::invoke<ObjSeqSeq*>(*this, "all_available"); }

HostnameSeq* Agent::all_agent_locations() {
  return idl::invoke<HostnameSeq*>(*this, "all_agent_locations");
}

DescSeq* Agent::all_instances_descs(const char* repository_id) {
  return idl::invoke<DescSeq*>(*this, "all_instances_descs", repository_id);
}

DescSeq* Agent::all_replica_descs(const char* repository_id, const char* instance_name) {
  return idl::invoke<DescSeq*>(*this, "all_replica_descs", repository_id, instance_name);
}

ObjSeq* Agent::all_instances(const char* repository_id) {
  return idl::invoke<ObjSeq*>(*this, "all_instances", repository_id);
}

ObjSeq* Agent::all_replica(const char* repository_id, const char* instance_name) {
  return idl::invoke<ObjSeq*>(*this, "all_replica", repository_id, instance_name);
}

CORBA::Boolean Agent::willRefreshOADs() {
  return idl::invoke<CORBA::Boolean>(*this, "_get_willRefreshOADs");
}

void Agent::willRefreshOADs(CORBA::Boolean refresh) {
  idl::invoke(*this, "_set_willRefreshOADs", refresh);
}

DescSeqSeq* Agent::all_available_descs() {
  return idl::invoke<DescSeqSeq*>(*this, "all_available_descs");
}

RepositoryIdSeq* Agent::all_repository_ids() {
  return idl::invoke<RepositoryIdSeq*>(*this, "all_repository_ids");
}

void Agent::reg_trigger(const TriggerDesc& desc, TriggerHandler* handler) {
  idl::invoke(*this, "reg_trigger", desc, handler);
}

void Agent::unreg_trigger(const TriggerDesc& desc, TriggerHandler* handler) {
  idl::invoke(*this, "unreg_trigger", desc, handler);
}

}  // namespace ObjLocation
