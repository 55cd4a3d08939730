#include "orblib/locservice/src/skeletons.h"

#include <iterator>

namespace _sk_ObjLocation {
namespace {

using ObjLocation::Agent;
using ObjLocation::TriggerHandler;

constexpr CORBA_MethodDescription kTriggerHandlerMethods[] = {
    {"impl_is_down", idl::serve<&TriggerHandler::impl_is_down>},
    {"impl_is_ready", idl::serve<&TriggerHandler::impl_is_ready>},
};

constexpr CORBA_MethodDescription kAgentMethods[] = {
    {"all_available", idl::serve<&Agent::all_available>},
    {"all_agent_locations", idl::serve<&Agent::all_agent_locations>},
    {"all_instances_descs", idl::serve<&Agent::all_instances_descs>},
    {"all_replica_descs", idl::serve<&Agent::all_replica_descs>},
    {"all_instances", idl::serve<&Agent::all_instances>},
    {"all_replica", idl::serve<&Agent::all_replica>},
    {"_get_willRefreshOADs", idl::serve<idl::getter(&Agent::willRefreshOADs)>},
    {"_set_willRefreshOADs", idl::serve<idl::setter(&Agent::willRefreshOADs)>},
    {"all_available_descs", idl::serve<&Agent::all_available_descs>},
    {"all_repository_ids", idl::serve<&Agent::all_repository_ids>},
    {"reg_trigger", idl::serve<&Agent::reg_trigger>},
    {"unreg_trigger", idl::serve<&Agent::unreg_trigger>},
};

}  // namespace

const CORBA_TypeInfo _sk_TriggerHandler::_skel_info("ObjLocation::TriggerHandler",
                                                    std::size(kTriggerHandlerMethods),
                                                    kTriggerHandlerMethods);

const CORBA_TypeInfo _sk_Agent::_skel_info("ObjLocation::Agent", std::size(kAgentMethods),
                                           kAgentMethods);

}  // namespace _sk_ObjLocation
