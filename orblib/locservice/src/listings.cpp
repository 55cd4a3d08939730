// The servant's listings.

#include <string>
#include <unordered_set>

#include "orblib/base/src/agent/user.h"
#include "orblib/base/src/process/printable.h"
#include "orblib/base/src/process/scope.h"
#include "orblib/locservice/src/agent_impl.h"
#include "orblib/locservice/src/registrations.h"
#include "orblib/locservice/src/trace.h"

using namespace ObjLocation;
using locservice::elements_of;
using locservice::trace;

namespace {

template <class Names>
void trace_names(const char* heading, const char* label, const Names& names) {
  trace(true, heading, names.length(), " names:");
  CORBA::ULong position = 0;
  for (const char* name : names) trace(true, label, ++position, ": ", base::printable(name));
}

}  // namespace

DescSeq* AgentImpl::all_instances_descs(const char* id) { return all_descs(id, nullptr); }

DescSeq* AgentImpl::all_replica_descs(const char* id, const char* name) {
  return all_descs(id, name);
}

DescSeq* AgentImpl::all_descs(const char* id, const char* name) {
  const Providers found = all_providers(id, name);
  DescSeq_var descs = new DescSeq(found.ordinary->size() + found.oad->size());
  _addDescsToSequence(*descs, *found.ordinary, false, id);
  _addDescsToSequence(*descs, *found.oad, true, id);
  return descs._retn();
}

void AgentImpl::_addDescsToSequence(DescSeq& descs, const DSSet& providers, bool activable,
                                    const char* id) {
  for (const DSProvider* provider : elements_of<DSProvider>(providers)) {
    CORBA_Object_var object = _checkProviderExistence(*provider, activable);
    if (CORBA::is_nil(object)) continue;

    Desc desc;
    try {
      _convert(provider, desc, id);
    } catch (const CORBA_Exception&) {
      trace(_debug, "AgentImpl::_convert failed for provider [", *provider, "]");
      continue;
    }
    desc.activable = activable;
    desc.obj = std::move(object);
    descs.append(std::move(desc));
  }
}

ObjSeq* AgentImpl::all_instances(const char* id) { return all_objects(id, nullptr); }

ObjSeq* AgentImpl::all_replica(const char* id, const char* name) { return all_objects(id, name); }

ObjSeq* AgentImpl::all_objects(const char* id, const char* name) {
  const Providers found = all_providers(id, name);
  const base::Ref<DSSet> providers(found.ordinary->unionOf(*found.oad));
  ObjSeq_var objects = new ObjSeq(providers->size());
  for (const DSProvider* provider : elements_of<DSProvider>(*providers)) {
    const CORBA_Object_var object = _checkProviderExistence(*provider, false);
    if (!CORBA::is_nil(object)) objects->append(object);
  }
  return objects._retn();
}

template <class Groups, class Group>
Groups* AgentImpl::for_every_repository_id(Group* (AgentImpl::*list)(const char*)) {
  // The daemons are looked for once, not once for each id.
  _refreshSetOfOADs();
  const base::ScopeExit restore([this, kept = willRefreshOADs()] { willRefreshOADs(kept); });
  willRefreshOADs(false);

  const RepositoryIdSeq_var ids = all_repository_ids();
  idl::Holder<Groups> groups = new Groups(ids->length());
  for (const char* id : *ids) groups->append(std::move(*idl::Holder<Group>((this->*list)(id))));
  return groups._retn();
}

DescSeqSeq* AgentImpl::all_available_descs() {
  return for_every_repository_id<DescSeqSeq>(&AgentImpl::all_instances_descs);
}

ObjSeqSeq* AgentImpl::all_available() {
  return for_every_repository_id<ObjSeqSeq>(&AgentImpl::all_instances);
}

RepositoryIdSeq* AgentImpl::all_repository_ids() {
  int status = 0;
  DSSet* const answer = _getAgent().allNames(status, locservice::kAllAgents);
  const base::Ref<DSSet> names = checked("all_repository_ids", answer, status);

  RepositoryIdSeq_var ids = new RepositoryIdSeq;
  std::unordered_set<std::string> seen;
  for (const DSName* name : elements_of<DSName>(*names)) {
    const CORBA_Object_var object = _objectFromRegisteredName(*name);
    if (CORBA::is_nil(object)) continue;
    const char* const id = object->_repository_id();
    if (seen.insert(id).second) ids->append(id);
  }
  if (_debug) trace_names("all_repository_ids returning ", "\tname #", *ids);
  return ids._retn();
}

HostnameSeq* AgentImpl::all_agent_locations() {
  int status = 0;
  DSSet* const answer = _getAgent().allAgentAddresses(status);
  const base::Ref<DSSet> others = checked("all_agent_locations", answer, status);

  HostnameSeq_var hosts = new HostnameSeq(others->size() + 1);
  const auto add = [&](const DSAddr& agent) {
    if (const char* const host = agent.hostName()) hosts->append(host);
  };
  add(_getAgent().agent_address());
  for (const DSAddr* agent : elements_of<DSAddr>(*others)) add(*agent);
  if (_debug) trace_names("all_agent_locations returning ", "\tagent #", *hosts);
  return hosts._retn();
}
