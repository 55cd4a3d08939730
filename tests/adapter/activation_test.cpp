#include "tests/adapter/fixture.h"

namespace probe {
namespace {

using testing::ElementsAre;

/// Builds a servant for every id but those that ask for a failure, and keeps it unless told not to.
struct Activator : TAVEXT_Activator {
  CORBA_Object* activate(CORBA_ImplementationDef* impl) override {
    const std::string id(impl->reference_data().begin(), impl->reference_data().end());
    calls.push_back("activate " + id);
    if (id == "nil") return nullptr;
    if (id == "proxy") return new Probe;
    if (id == "throw") throw std::runtime_error("no");
    Probe_var servant = new Servant(impl->object_name(), impl->reference_data());
    if (readies) servant->_boa()->obj_is_ready(servant);
    if (keeps) kept.push_back(servant);
    return servant._retn();
  }
  void deactivate(CORBA_Object* obj, CORBA_ImplementationDef* impl) override {
    calls.push_back(std::string("deactivate ") + impl->object_name());
    CORBA::release(obj);
  }

  bool readies = true;
  bool keeps = true;
  std::vector<std::string> calls;
  std::vector<Probe_var> kept;
};

class Activation : public AdapterTest {
 protected:
  Activation() { adapter.impl_is_ready("service", &activator, false); }

  /// The new total of the object `id`, or the name of the exception.
  std::string add_one(const std::string& id, const char* service = "service") {
    const CORBA_OctetSequence_var key = TAVServiceId(service, octets(id)).convert();
    return outcome(wire::request(kOrder, 1, {key->begin(), key->end()}, "add").u32(1));
  }
  std::string outcome(const wire::Writer& message) {
    wire::Message reply = ask(peer, message);
    return reply.status == wire::kNoException ? std::to_string(reply.body.u32())
                                              : system_exception_in(reply);
  }

  Activator activator;
  wire::Peer peer = connect();
};

TEST_F(Activation, AnObjectIsActivatedReusedDeactivatedActivatedAgainAndWithdrawn) {
  EXPECT_EQ(add_one("x"), "1");
  EXPECT_EQ(add_one("x"), "2");
  EXPECT_EQ(add_one("y"), "1");

  adapter.deactivate_obj(activator.kept[0]);
  EXPECT_EQ(add_one("x"), "1");
  // The end of the first servant does not disturb its successor.
  activator.kept[0] = nullptr;
  EXPECT_EQ(add_one("x"), "2");

  activator.kept[1] = nullptr;
  CORBA_ImplementationDef definition("*", "service", {});
  adapter.deactivate_impl(&definition);
  for (const char* id : {"x", "y", "z"}) EXPECT_EQ(add_one(id), "OBJECT_NOT_EXIST");
  EXPECT_THROW(adapter.deactivate_impl(&definition), CORBA_OBJECT_NOT_EXIST);
  EXPECT_THAT(activator.calls, ElementsAre("activate x", "activate y", "activate x"));
}

TEST_F(Activation, AServantThatNobodyKeepsLastsOneRequest) {
  activator.keeps = false;
  for (const bool readies : {true, false, false}) {
    activator.readies = readies;
    EXPECT_EQ(add_one("x"), "1");
  }
}

TEST_F(Activation, AFailedActivationLeavesNoHelper) {
  const CORBA_Object* service = named("service", "*");
  const CORBA::ULong holders = service->_ref_count();
  for (const char* id : {"nil", "proxy", "throw"}) EXPECT_EQ(add_one(id), "OBJECT_NOT_EXIST");
  EXPECT_EQ(add_one("x", "unknown"), "OBJECT_NOT_EXIST");
  EXPECT_EQ(service->_ref_count(), holders);
  EXPECT_EQ(add_one("x"), "1");
  EXPECT_EQ(service->_ref_count(), holders + 1);
}

TEST_F(Activation, AServantReadiedBeforehandServesItsIdUntilItIsDestroyed) {
  {
    Servant servant("service", octets("x"));
    servant.total(40);
    adapter.obj_is_ready(&servant);
    EXPECT_EQ(add_one("x"), "41");
    EXPECT_TRUE(activator.calls.empty());
  }
  EXPECT_EQ(add_one("x"), "1");
}

TEST_F(Activation, AServantOfAServiceWithoutActivatorStaysUnderItsShortIdUntilItIsDestroyed) {
  CORBA_OctetSequence_var short_key;
  const auto found = [&] { return CORBA_Object_var(adapter.object_at(*short_key)).get(); };
  {
    Servant stray("unknown", octets("x"));
    short_key = stray._skel()->key_id()->convert();
    EXPECT_THROW(adapter.obj_is_ready(&stray), CORBA_BAD_PARAM);
    EXPECT_TRUE(found() == &stray);
    EXPECT_EQ(add_one("x", "unknown"), "OBJECT_NOT_EXIST");
  }
  EXPECT_TRUE(found() == nullptr);
}

TEST_F(Activation, ADefinitionActivatesOneServantAndHandsItBackWhenWithdrawn) {
  activator.readies = false;
  TAVEXT_ActivationImplDef definition(kRepositoryId, "lazy", octets("data"), &activator);
  adapter.obj_is_ready(nullptr, &definition);
  adapter.obj_is_ready(nullptr, &definition);
  EXPECT_TRUE(activator.calls.empty());
  EXPECT_EQ(outcome(request("lazy", "add").u32(2)), "2");
  EXPECT_EQ(outcome(request("lazy", "add").u32(2)), "4");

  adapter.deactivate_impl(&definition);
  EXPECT_EQ(outcome(request("lazy", "add").u32(2)), "OBJECT_NOT_EXIST");
  EXPECT_THAT(activator.calls, ElementsAre("activate data", "deactivate lazy"));
}

TEST_F(Activation, ADefinitionThatCannotActivateHasNoObject) {
  CORBA_ImplementationDef plain(kRepositoryId, "plain", {});
  TAVEXT_ActivationImplDef failing(kRepositoryId, "failing", octets("nil"), &activator);
  adapter.obj_is_ready(nullptr, &plain);
  adapter.obj_is_ready(nullptr, &failing);
  EXPECT_EQ(outcome(request("plain", "add").u32(1)), "OBJECT_NOT_EXIST");
  EXPECT_EQ(outcome(request("failing", "add").u32(1)), "OBJECT_NOT_EXIST");
}

}  // namespace
}  // namespace probe
