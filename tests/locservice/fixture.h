#pragma once

#include <gmock/gmock.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/agent/agent.h"
#include "tests/support/files.h"
#include "tests/support/probe/serving.h"

namespace location {

using namespace ObjLocation;
using Lines = std::vector<std::string>;

inline constexpr auto kBig = wire::Order::big;
inline const std::string kAccount = "IDL:Bank/Account:1.0";
inline const std::string kOadId = TAV_REPOSITORY_ID("Activation/OAD");

/// The service of this process, started with these further words.
inline Agent_var local_service(Lines words = {}) {
  words.insert(words.end(), {"-ORBagent", "1", "-ORBagentaddr", "127.0.0.1"});
  probe::start_adapter(words);
  return Agent::_narrow(
      CORBA_Object_var(probe::orb().resolve_initial_references("LocationService")));
}

/// The service of a second process.
class FarService {
 public:
  explicit FarService(test::Command words = {}) : process(command(std::move(words))) {
    probe::start_adapter();
    ior = process.read_line();
    _service = Agent::_narrow(CORBA_Object_var(probe::orb().string_to_object(ior.c_str())));
  }

  Agent* operator->() const { return _service; }

  test::Process process;
  std::string ior;

 private:
  static test::Command command(test::Command words) {
    words.insert(words.begin(), {test::built("tests/bin/location_server"), "-OAipaddr", "127.0.0.1",
                                 "-ORBagentaddr", "127.0.0.1"});
    return words;
  }

  Agent_var _service;
};

/// The reference of a persistent object on loopback.
inline std::string ior_of(const std::string& id, const std::string& name, std::uint16_t port = 1) {
  return wire::to_ior_string({id, "127.0.0.1", port, wire::persistent_key(kBig, id, name)});
}

/// Has the agent hold an object under its repository id and under its instance name.
inline void announce(test::Agent& agent, const std::string& id, const std::string& name,
                     std::uint16_t port = 1, int service_type = DS_SVC_PROVIDER) {
  for (const std::string& text : {id, id + "_" + name}) {
    agent.add(text, service_type, "127.0.0.1", port, ior_of(id, name, port));
  }
}

/// A script for a server whose objects all give this answer to "_non_existent".
inline wire::ScriptedServer::Script answering(bool non_existent) {
  return wire::locating_here(kBig, [=](wire::Peer& peer, wire::Message& request) {
    peer.send(wire::reply(kBig, request.id).u8(non_existent));
  });
}

/// "ID NAME manual|activable at AGENT"
inline std::string summary(const Desc& desc) {
  return std::string(desc.repository_id) + " " + desc.instance_name.in() +
         (desc.activable ? " activable" : " manual") + " at " + desc.agent_addr.in();
}

inline std::string summary(CORBA_Object* object) { return object->_object_name(); }
inline std::string summary(const char* text) { return text; }

template <idl::SequenceClass Sequence>
Lines summary(const Sequence& sequence) {
  Lines lines;
  for (const auto& element : sequence) lines.push_back(summary(element));
  return lines;
}

/// A line for each element of a result, which it releases.
template <idl::SequenceClass Sequence>
Lines lines_of(Sequence* result) {
  return summary(*idl::Holder<Sequence>(result));
}

/// Why the action fails; nothing when it does not.
template <class Action>
std::optional<FailReason> failure_of(Action action) {
  try {
    action();
    return std::nullopt;
  } catch (const Fail& failure) {
    return failure.reason;
  }
}

}  // namespace location
