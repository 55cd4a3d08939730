// What an application asks of this host's daemon through its adapter.

#include "tests/support/oad/domain.h"

namespace probe {
namespace {

using testing::HasSubstr;
using Definition = TAVEXT_CreationImplDef;

class AdapterOperations : public DomainTest {
 protected:
  const std::string server = test::built("tests/bin/probe_server");
  Definition definition{kRepositoryId, "far", {}, server.c_str()};
  CORBA_ImplementationDef plain{kRepositoryId, "far", {}};
  CORBA_BOA& boa = join();
};

TEST_F(AdapterOperations, ACreatedObjectIsStartedByItsFirstCall) {
  Oad oad;
  const CORBA_Object_var created = boa.create(octets("id"), nullptr, &definition);
  ASSERT_NE(created.get(), nullptr);
  EXPECT_EQ(reference_of(created).port, oad.port);
  EXPECT_EQ(Probe_var(Probe::_narrow(created))->add(3), 3);
  EXPECT_EQ(boa.create(octets("id"), nullptr, &definition), nullptr) << "the daemon refuses a twin";
}

TEST_F(AdapterOperations, AServantTakesItsIdFromTheDaemonAndIsChangedAndDisposedOfThere) {
  Oad oad;
  CORBA::release(boa.create(octets("id"), nullptr, &definition));
  const Probe_var servant = new Servant("far");
  EXPECT_EQ(boa.get_id(servant), nullptr);
  boa.obj_is_ready(servant);
  EXPECT_EQ(compare(*CORBA_OctetSequence_var(boa.get_id(servant)), octets("id")), 0);

  definition.path("/new/path");
  boa.change_implementation(servant, &definition);
  EXPECT_THAT(oad.process.read_until("changed"), HasSubstr("/new/path"));

  boa.dispose(servant);
  EXPECT_THAT(oad.process.read_line(), HasSubstr("deactivated IDL:probe/Probe:1.0 far"));
  EXPECT_EQ(oad.process.read_line(), "unregistered IDL:probe/Probe:1.0 far");
}

TEST_F(AdapterOperations, WithoutADaemonOnlyCreateKeepsQuiet) {
  EXPECT_EQ(boa.create({}, nullptr, &definition), nullptr);

  const Probe_var servant = new Servant("far");
  boa.obj_is_ready(servant);
  servant->_skel()->implementation(definition._copy());
  EXPECT_THROW(boa.change_implementation(servant, &definition), CORBA_NO_IMPLEMENT);
  EXPECT_THROW(boa.dispose(servant), CORBA_NO_IMPLEMENT);
  EXPECT_TRUE(servant->_skel()->adapters().empty());
}

TEST_F(AdapterOperations, BadArgumentsAreRefusedBeforeTheDaemonIsSought) {
  const Probe_var servant = new Servant("far");
  const Probe_var proxy = new Probe;

  EXPECT_THROW(boa.create({}, nullptr, nullptr), CORBA_BAD_PARAM);
  EXPECT_THROW(boa.create({}, nullptr, &plain), CORBA_BAD_PARAM);
  EXPECT_THROW(boa.dispose(nullptr), CORBA_BAD_PARAM);
  EXPECT_THROW(boa.dispose(proxy), CORBA_NO_PERMISSION);
  EXPECT_THROW(boa.get_id(nullptr), CORBA_BAD_PARAM);
  EXPECT_THROW(boa.get_id(proxy), CORBA_BAD_PARAM);
  EXPECT_THROW(boa.change_implementation(nullptr, &definition), CORBA_BAD_PARAM);
  EXPECT_THROW(boa.change_implementation(servant, nullptr), CORBA_BAD_PARAM);
  EXPECT_THROW(boa.change_implementation(servant, &plain), CORBA_BAD_PARAM);
  EXPECT_THROW(boa.change_implementation(proxy, &definition), CORBA_NO_PERMISSION);
  EXPECT_THROW(boa.change_implementation(servant, &definition), CORBA_NO_IMPLEMENT);
  servant->_skel()->implementation(plain._copy());
  EXPECT_THROW(boa.change_implementation(servant, &definition), CORBA_BAD_PARAM);

  EXPECT_EQ(agent.heard("find"), 0);
}

TEST_F(AdapterOperations, ThePrincipalIsTheCallersOrElseTheProcesss) {
  const auto principal = [&]() -> std::string {
    const CORBA_OctetSequence_var given = boa.get_principal(nullptr, nullptr);
    return given.get() ? std::string(given->begin(), given->end()) : "none";
  };
  EXPECT_EQ(principal(), "none");
  CORBA_Object::_default_principal(octets("own"));

  const idl::Holder<Servant> servant = new Servant;
  std::string during_request;
  servant->during_add = [&] { during_request = principal(); };
  const wire::Reference where = reference_of(servant);
  wire::Peer peer(where.port);
  ask(peer, wire::request(wire::Order::big, 1, where.key, "add", true, test::hex("'eve'")).u32(1));

  EXPECT_EQ(during_request, "eve");
  EXPECT_EQ(principal(), "own");
}

}  // namespace
}  // namespace probe
