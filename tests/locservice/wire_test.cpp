// The module's requests and replies, against hand-written bytes.
#include "tests/locservice/fixture.h"

namespace location {
namespace {

using test::bytes_of;
using testing::ElementsAre;

const std::string kAgentId = "IDL:" TAV_REPOSITORY_PREFIX "/ObjLocation/Agent:1.0";
const std::string kFailId = "IDL:" TAV_REPOSITORY_PREFIX "/ObjLocation/Fail:1.0";

Agent_var proxy_for(const wire::ScriptedServer& server) {
  probe::start_adapter();
  return Agent::_narrow(
      CORBA_Object_var(probe::orb().string_to_object(server.ior(kAgentId).c_str())));
}

/// A description without an object. Only a profile past version 1.0 has components.
wire::Writer& write_desc(wire::Writer& out, std::uint8_t minor) {
  out.string("").u32(0).u8(1).u8(minor).string("vault").u16(0x1234).octets(bytes_of("key"));
  if (minor != 0) out.u32(1).u32(77).octets(bytes_of("c"));
  return out.string("IDL:A:1.0").string("first").u8(1).string("10.0.0.9");
}

TEST(Desc, CarriesItsProfileInPlace) {
  for (const std::uint8_t minor : {0, 1}) {
    wire::Writer written(wire::Order::little);
    const test::Bytes& bytes = write_desc(written, minor).bytes();
    CORBA_MarshalInBuffer in(bytes.data(), bytes.size());
    Desc desc;
    in >> desc;
    EXPECT_EQ(summary(desc), "IDL:A:1.0 first activable at 10.0.0.9");
    EXPECT_STREQ(desc.profile.host, "vault");
    EXPECT_EQ(desc.profile.port, 0x1234);
    EXPECT_EQ(desc.profile.components.length(), minor);

    CORBA_MarshalOutBuffer out;
    out << desc;
    EXPECT_EQ(test::Bytes(out.buffer(), out.buffer() + out.length()), bytes);
  }
}

TEST(Desc, KeepsItsObjectWhenReadingFails) {
  probe::start_adapter();
  Desc desc;
  desc.obj = probe::orb().string_to_object(ior_of(kAccount, "kept").c_str());
  const test::Bytes cut = wire::Writer(wire::Order::little).string("IDL:A:1.0").u32(1).bytes();
  CORBA_MarshalInBuffer in(cut.data(), cut.size());
  EXPECT_THROW(in >> desc, CORBA_MARSHAL);
  EXPECT_STREQ(desc.obj->_object_name(), "kept");
}

TEST(AgentProxy, SendsEachOperationWithItsArguments) {
  const wire::ScriptedServer server(
      wire::locating_here(kBig, [](wire::Peer& peer, wire::Message& request) {
        peer.send(wire::reply(kBig, request.id).u32(0));
      }));
  const Agent_var agent = proxy_for(server);
  const TriggerDesc watched{"id", "name", "host"};

  CORBA::release(agent->all_available());
  CORBA::release(agent->all_agent_locations());
  CORBA::release(agent->all_instances_descs("id"));
  CORBA::release(agent->all_replica_descs("id", "name"));
  CORBA::release(agent->all_instances("id"));
  CORBA::release(agent->all_replica("id", "name"));
  CORBA::release(agent->all_available_descs());
  CORBA::release(agent->all_repository_ids());
  EXPECT_FALSE(agent->willRefreshOADs());
  agent->willRefreshOADs(true);
  agent->reg_trigger(watched, nullptr);
  agent->unreg_trigger(watched, nullptr);

  Lines heard;
  for (wire::Message& message : server.received()) {
    if (message.kind != wire::kRequest) continue;
    std::string line = message.operation;
    if (message.body.left() == 1) line += " " + std::to_string(message.body.u8());
    const bool has_handler = line.ends_with("trigger");
    for (int i = 0; has_handler ? i < 4 : message.body.left() > 0; ++i) {
      line += " " + message.body.string();
    }
    if (has_handler) line += "profiles=" + std::to_string(message.body.u32());
    heard.push_back(line);
  }
  EXPECT_THAT(heard,
              ElementsAre("all_available", "all_agent_locations", "all_instances_descs id",
                          "all_replica_descs id name", "all_instances id", "all_replica id name",
                          "all_available_descs", "all_repository_ids", "_get_willRefreshOADs",
                          "_set_willRefreshOADs 1", "reg_trigger id name host profiles=0",
                          "unreg_trigger id name host profiles=0"));
}

TEST(AgentProxy, ReadsNestedListsAndFailures) {
  const wire::ScriptedServer server(wire::locating_here(kBig, [](wire::Peer& peer,
                                                                 wire::Message& request) {
    if (request.operation == "all_available_descs") {
      wire::Writer reply = wire::reply(kBig, request.id).u32(2).u32(0).u32(2);
      peer.send(write_desc(write_desc(reply, 1), 0));
    } else {
      const int reason = std::stoi(request.body.string());
      peer.send(wire::reply(kBig, request.id, wire::kUserException).string(kFailId).u32(reason));
    }
  }));
  const Agent_var agent = proxy_for(server);

  const DescSeqSeq_var groups = agent->all_available_descs();
  ASSERT_EQ(groups->length(), 2u);
  EXPECT_EQ(groups[0].length(), 0u);
  EXPECT_EQ(summary(groups[1]), Lines(2, "IDL:A:1.0 first activable at 10.0.0.9"));

  EXPECT_EQ(failure_of([&] { agent->all_instances("2"); }), FAIL_RESERVED);
  EXPECT_THROW(agent->all_instances("5"), CORBA_BAD_PARAM);
}

TEST(AgentSkeleton, AnswersAForeignClient) {
  test::Agent agent;
  announce(agent, kAccount, "Checking", 4711);
  const FarService service;
  const wire::Reference target = wire::from_ior_string(service.ior);
  EXPECT_EQ(target.type_id, kAgentId);
  wire::Peer peer(target.port);
  const auto request = [&](const char* name) { return wire::request(kBig, 1, target.key, name); };

  EXPECT_EQ(peer.call(request("_set_willRefreshOADs").u8(0)).body.left(), 0u);
  EXPECT_EQ(peer.call(request("_get_willRefreshOADs")).body.u8(), 0);

  wire::Reader descs = peer.call(request("all_instances_descs").string(kAccount)).body;
  EXPECT_EQ(descs.u32(), 1u);
  EXPECT_EQ(descs.reference().port, 4711);
  EXPECT_THAT(descs.raw(2), ElementsAre(1, 0));
  EXPECT_EQ(descs.string(), "127.0.0.1");
  EXPECT_EQ(descs.u16(), 4711);
  EXPECT_EQ(descs.octets(), wire::persistent_key(kBig, kAccount, "Checking"));
  EXPECT_EQ(descs.string(), kAccount);
  EXPECT_EQ(descs.string(), "Checking");
  EXPECT_EQ(descs.u8(), 0);
  EXPECT_EQ(descs.string(), "127.0.0.1");
  EXPECT_EQ(descs.left(), 0u);

  wire::Message refusal = peer.call(request("all_instances_descs").string(""));
  EXPECT_EQ(refusal.status, wire::kUserException);
  EXPECT_EQ(refusal.body.string(), kFailId);
  EXPECT_EQ(refusal.body.u32(), 1u);
  EXPECT_EQ(refusal.body.left(), 0u);
}

}  // namespace
}  // namespace location
