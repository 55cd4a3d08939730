// What the agent and the daemon hear of a process's servants.

#include <unistd.h>

#include "tests/support/oad/domain.h"

namespace probe {
namespace {

using std::string;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;

const string kProbe = kRepositoryId;
const string kCounter = "IDL:probe/Counter:1.0";
const string kMirror = "IDL:probe/Mirror:1.0";
const string kNamed = "IDL:probe/Named:1.0";

/// The four forms of each id's name, in their order.
std::vector<string> forms(const std::vector<string>& ids, const string& name) {
  std::vector<string> all;
  for (const string& id : ids) {
    all.insert(all.end(), {id, "127.0.0.1_" + id, "127.0.0.1_" + id + "_" + name, id + "_" + name});
  }
  return all;
}

class Advertising : public DomainTest {
 protected:
  // The caller gets a counted reference; dropping it may end the servant, which some tests use on
  // purpose. The adapter is taken from a static pointer, and the tests call join() beforehand.
  Probe_var ready(const char* name) {
    Probe_var servant = new Servant(name);
    TAVAdapter::_instance->obj_is_ready(servant);
    return servant;
  }

  /// The port of each of the servant's profiles, all of which must carry its full key.
  static std::vector<int> ports_of(CORBA_Object* servant) {
    // Fits only servants named far, since the expected key is built with that name.
    const IOP::IOR_var ior = TAVUtil::to_ior(servant);
    EXPECT_STREQ(ior->type_id, kRepositoryId);
    const CORBA_OctetSequence_var key = TAVUtil::make_persistent_key(kRepositoryId, "far");
    std::vector<int> ports;
    for (const IOP::TaggedProfile& profile : ior->profiles) {
      EXPECT_EQ(compare(IIOP::body_of(profile).object_key, *key), 0);
      ports.push_back(IIOP::body_of(profile).port);
    }
    return ports;
  }

  // Makes a short-lived servant just to read the port out of its reference.
  int own_port() { return reference_of(Probe_var(new Servant)).port; }

  int searches_for_daemon(const string& id) {
    return agent.heard("find " + string(TAVUtil::reachable_address()) + "_" + id);
  }
};

TEST_F(Advertising, EachInterfaceGoesUnderFourNamesDepthFirst) {
  TAVSimpleAdapter& adapter = join();
  const Probe_var servant = ready("far");
  // Four interfaces with four forms each make 16 names. Named comes before Mirror because the
  // bases of Counter are followed to the end before the next base is taken.
  EXPECT_EQ(agent.history("register"), forms({kProbe, kCounter, kNamed, kMirror}, "far"));

  int status = 0;
  // A lookup by one of the inherited names must lead to this process, with the servant's whole
  // reference as the text of the payload.
  const base::Ref<DSProvider> provider(DSUser::instance()->getProvider(
      new DSName((kNamed + "_far").c_str(), DS_ARG_NAME, DS_SVC_PROVIDER), status));
  ASSERT_TRUE(provider);
  EXPECT_EQ(provider->address.compare(DSAddr(own_port(), "127.0.0.1")), 0);
  const DSName* payload = base::object_cast<DSName>(provider->name.resource.get());
  EXPECT_EQ(payload->text(), text(orb().object_to_string(servant)));
  EXPECT_EQ(payload->service_type, 2);

  adapter.deactivate_obj(servant);
  EXPECT_THAT(agent.providers(), ElementsAre());
  // One search serves all four interfaces and the withdrawal as well.
  EXPECT_EQ(searches_for_daemon(Activation::OAD::kRepositoryId), 1);
}

TEST_F(Advertising, AServantIsWithdrawnThoughRenamedOrHalfDestroyed) {
  join();
  Probe_var servant = ready("far");
  ASSERT_EQ(agent.providers().size(), 16u);
  // Names built anew at withdrawal would now end in near and miss those registered with far.
  servant->_object_name("near");
  // Drops the last reference without deactivating, so the withdrawal happens while the servant is
  // being destroyed.
  servant = nullptr;
  EXPECT_THAT(agent.providers(), ElementsAre());
}

TEST_F(Advertising, OlderPeersGetInterfaceNamesAndADaemonThatComesLate) {
  TAVSimpleAdapter& adapter = join({"-ORBbackcompat", "1"});
  // The result is not kept, so this servant is gone at the end of the statement. Its names stay in
  // the history, but no provider is left.
  ready("early");
  const std::vector<string> heard = agent.history("register");
  // Twice the usual 16: each repository id is followed by the same four forms of its interface
  // name.
  ASSERT_EQ(heard.size(), 32u);
  EXPECT_EQ(std::vector(heard.begin(), heard.begin() + 8),
            forms({kProbe, "probe::Probe"}, "early"));
  EXPECT_THAT(agent.providers(), ElementsAre());

  test::Command words = Oad::holding("0", "probe::Probe");
  words.insert(words.begin(), {"-ORBbackcompat", "1"});
  // Started after the first servant was announced; the next one must find it nonetheless.
  Oad oad(words);
  adapter.deactivate_obj(ready("far"));
  EXPECT_THAT(oad.process.read_line(), HasSubstr("activated probe::Probe far"));
  EXPECT_EQ(oad.process.stop().out, "") << "an older daemon hears of no withdrawal";
}

// The interface name probe::Probe is translated to its repository id, and its base interfaces are
// not announced. Other is unknown and used as it stands; having no object name it gets two forms
// instead of four, which makes six in all.
TEST_F(Advertising, ADefinitionGoesUnderItsRepositoryIdAlone) {
  TAVLocation locator(&join());
  CORBA_ImplementationDef known("probe::Probe", "far", {});
  CORBA_ImplementationDef unknown("Other", "", {});
  locator.register_impl(&known);
  locator.register_impl(&unknown);

  std::vector<string> expected = forms({kProbe}, "far");
  expected.insert(expected.end(), {"Other", "127.0.0.1_Other"});
  EXPECT_EQ(agent.history("register"), expected);
  const IOP::IOR_var found = locator.locate(kRepositoryId, "far", nullptr);
  EXPECT_EQ(IIOP::body_of(found->profiles[0]).port, own_port());

  locator.unregister_impl(&known);
  locator.unregister_impl(&unknown);
  EXPECT_THAT(agent.providers(), ElementsAre());
}

TEST_F(Advertising, NothingLeavesTheProcessWithTheAgentsSwitchedOff) {
  join({"-ORBagent", "0"});
  ready("far");
  // Binding needs the agent, so it has to fail here, and the count below shows that the agent was
  // not even asked.
  EXPECT_THROW(Probe::_bind("other"), CORBA_NO_IMPLEMENT);
  EXPECT_EQ(agent.heard("locate"), 0);
}

TEST_F(Advertising, ASharedServerGainsTheDaemonsProfileAndStillWithdrawsAllItAdvertised) {
  Oad oad(Oad::holding("0"));
  // Taken before the process joins, to have the daemon's own names for comparison at the end.
  const std::vector<string> of_daemon = agent.providers();
  TAVSimpleAdapter& adapter = join();
  const Probe_var servant = ready("far");

  const string who = kProbe + " far " + std::to_string(::getpid());
  EXPECT_EQ(oad.process.read_line(), "activated " + who);
  // The order matters: a client that takes the first profile reaches this process directly, and
  // the daemon comes second.
  EXPECT_THAT(ports_of(servant), ElementsAre(own_port(), oad.port));
  EXPECT_EQ(adapter.policy(), extension::SHARED_SERVER);
  EXPECT_EQ(agent.heard("register " + kProbe + "_far"), 1) << "only from the daemon";
  // The daemon announces the interface it holds; the inherited ones still come from this process,
  // and they must vanish on deactivation, too.
  EXPECT_THAT(agent.providers(), Contains(kCounter + "_far"));

  adapter.deactivate_obj(servant);
  EXPECT_EQ(oad.process.read_line(), "deactivated " + who);
  EXPECT_EQ(agent.providers(), of_daemon);
}

TEST_F(Advertising, AnUnsharedServerIsReachedOnlyThroughTheDaemonThatStartedIt) {
  Oad oad(Oad::holding("1"));
  const std::vector<string> of_daemon = agent.providers();
  // The daemon is given by reference, so no search reaches the agent. The id 77 takes the place
  // that the process id has in the shared case.
  TAVSimpleAdapter& adapter = join({"-OAactivateIOR", oad.reference, "-OAoad_uid", "77"});
  const Probe_var servant = ready("far");

  EXPECT_EQ(oad.process.read_line(), "activated " + kProbe + " far 77");
  EXPECT_EQ(agent.heard("find"), 0);
  // The process's own port is missing here, so clients have to go through the daemon.
  EXPECT_THAT(ports_of(servant), ElementsAre(oad.port));
  EXPECT_EQ(adapter.policy(), extension::UNSHARED_SERVER);
  EXPECT_EQ(servant->_skel()->activation_policy(), 1u);

  adapter.deactivate_obj(servant);
  EXPECT_EQ(agent.providers(), of_daemon);
}

TEST_F(Advertising, ADaemonsDescriptionOfAnyInterfaceOnlySetsThePolicy) {
  constexpr wire::Order kBig = wire::Order::big;
  // Plays a daemon that accepts the probe interface and answers INTERNAL to everything else. The
  // arguments are read in the order they travel, so the reference has to be taken off before the
  // interface name can be compared. The reply names "*" as its interface and carries policy 1.
  wire::ScriptedServer oad(wire::locating_here(kBig, [](wire::Peer& peer, wire::Message& request) {
    request.body.reference();
    if (request.operation == "boa_activate_obj" && request.body.string() == kProbe) {
      wire::Writer reply = wire::reply(kBig, request.id);
      peer.send(reply.string("*").string("far").octets({}).string("path").u32(1).u32(0).u32(0));
    } else {
      peer.send(wire::system_exception(kBig, request.id, "INTERNAL"));
    }
  }));
  TAVSimpleAdapter& adapter = join({"-OAactivateIOR", oad.ior(Activation::OAD::kRepositoryId)});
  const Probe_var servant = ready("far");

  EXPECT_EQ(adapter.policy(), extension::UNSHARED_SERVER);
  // Although the policy is unshared, the servant keeps its own port and gains none from the
  // daemon, in contrast to the test before.
  EXPECT_THAT(ports_of(servant), ElementsAre(own_port()));
  EXPECT_EQ(adapter.get_id(servant), nullptr);
  // Probe itself is absent because the daemon accepted it; the three interfaces it turned down are
  // announced by the process.
  EXPECT_EQ(agent.history("register"), forms({kCounter, kNamed, kMirror}, "far"));
}

TEST_F(Advertising, NoDaemonHearsOfAnother) {
  wire::ScriptedServer first([](wire::Peer& peer, wire::Message&) { peer.close(); });
  Oad second({"-OAactivateIOR", first.ior(Activation::OAD::kRepositoryId)});
  // Checked first, as it shows that the second daemon has announced itself by the time the
  // connections of the first are counted.
  EXPECT_THAT(agent.providers(), Contains(Activation::OAD::kRepositoryId));
  EXPECT_EQ(first.connections(), 0);
}

}  // namespace
}  // namespace probe
