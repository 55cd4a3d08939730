/*
 * Checks how servants enter and leave the adapter's tables, and what can find them there: object
 * ids, a connection's target cache, child adapters, locators and references. Most cases make a
 * servant ready through the fixture and look it up by id or name before and after some change. The
 * holder that ready() returns keeps the servant alive, so dropping it is how several cases make a
 * servant leave. Options are given through start_adapter, which acts on the adapter already
 * running.
 */
#include "tests/adapter/fixture.h"

namespace probe {
namespace {

using testing::ElementsAre;
using Registration = AdapterTest;

/// Stands in for the locator, and notes what the agents would have heard.
struct Announcements : tav::Locator {
  // Shared by all instances and not cleared here, so the exact comparisons below rely on a process
  // in which no earlier case has announced anything.
  static inline std::vector<std::string> heard;

  static void listen() {
    // Must be set before the start below, so that the adapter gets this locator when its agent
    // option is turned on.
    factory = [](TAVAdapter*) -> Locator* { return new Announcements; };
    start_adapter({"-OAagent", "1"});
  }
  void register_object(CORBA_Object* obj) override {
    heard.push_back(std::string("+") + obj->_object_name());
  }
  void unregister_object(CORBA_Object* obj) override {
    heard.push_back(std::string("-") + obj->_object_name());
  }
};

TEST_F(Registration, APersistentServantIsFoundUnderEveryAncestorOfADiamond) {
  const auto servant = ready("a");
  for (const auto* type : {Probe::_desc(), Counter::_desc(), Mirror::_desc(), Named::_desc()}) {
    EXPECT_EQ(named("a", type->repository_id()), servant.get());
    EXPECT_EQ(named("", type->repository_id()), servant.get());
  }
  EXPECT_EQ(named("b"), nullptr);
  // The common root interface is not among those that a servant is entered under, and the plain
  // name "probe::Probe" finds nothing without the option used in the next case.
  EXPECT_EQ(named("a", CORBA_Object::_desc()->repository_id()), nullptr);
  EXPECT_EQ(named("a", "probe::Probe"), nullptr);
  EXPECT_FALSE(adapter.is_registered(servant));

  adapter.deactivate_obj(servant);
  EXPECT_EQ(named("", Named::_desc()->repository_id()), nullptr);
  EXPECT_EQ(at(*servant->_skel()->key_id()), nullptr);
}

TEST_F(Registration, OlderPeersFindAServantByItsInterfaceName) {
  start_adapter({"-ORBbackcompat", "1"});
  const auto servant = ready("a");
  EXPECT_EQ(named("a", "probe::Counter"), servant.get());
}

TEST_F(Registration, ATransientServantIsFoundUnderBothItsIdsAndNotByName) {
  const auto persistent = ready("global");
  // Affects servants made ready from here on: "a" becomes transient in spite of its name, while
  // "global" stays persistent.
  CORBA_BOA::scope(CORBA_BOA::SCOPE_LOCAL);
  const auto servant = ready("a");
  const TAV_var<TAVObjectId> full = servant->_skel()->full_id();
  EXPECT_EQ(full->type(), TAVObjectId::ID_TRANSIENT);
  EXPECT_EQ(at(*full), servant.get());
  EXPECT_EQ(at(*servant->_skel()->key_id()), servant.get());
  EXPECT_EQ(named("a"), nullptr);
  EXPECT_TRUE(adapter.is_registered(servant));

  // The caller owns the list, and the _var below releases the reference taken with its element.
  const std::unique_ptr<TAVList<CORBA_Object*>> listed(adapter.persistent_objects());
  ASSERT_EQ(listed->count(), 1u);
  EXPECT_EQ(CORBA_Object_var((*listed)[0]).in(), persistent.get());

  adapter.deactivate_obj(servant);
  EXPECT_EQ(at(*full), nullptr);
}

TEST_F(Registration, ATakenNameIsRefusedAndLeavesItsOwnerAnnounced) {
  Announcements::listen();
  const auto first = ready("a");
  {
    // Destroyed at the end of this block, before the name is looked up again. Neither the refusal
    // nor the destruction may remove the first servant or announce "-a".
    Servant second("a");
    EXPECT_THROW(adapter.obj_is_ready(&second), CORBA_BAD_PARAM);
    EXPECT_EQ(at(*second._skel()->key_id()), nullptr);
  }
  EXPECT_EQ(named("a"), first.get());
  EXPECT_THAT(Announcements::heard, ElementsAre("+a"));
}

TEST_F(Registration, OnlyPersistentServantsAreAnnouncedAndOnlyWhileThatIsWanted) {
  Announcements::listen();
  auto servant = ready("a");
  adapter.obj_is_ready(servant);
  // The unnamed servant becomes ready first and is not announced. The assignment then drops the
  // old one, which gives "-a".
  servant = ready(nullptr);
  adapter.delay_registration(true);
  const auto delayed = ready("b");
  // Ending the delay does not announce "b" afterwards, though it can be found by name all along.
  adapter.delay_registration(false);
  start_adapter({"-OAagent", "256"});
  const auto unheard = ready("c");
  EXPECT_THAT(Announcements::heard, ElementsAre("+a", "+a", "-a"));
  EXPECT_EQ(named("b"), delayed.get());
}

TEST_F(Registration, OnlyServantsCanBeReady) {
  Probe proxy;
  EXPECT_THROW(adapter.obj_is_ready(&proxy), CORBA_BAD_PARAM);
  EXPECT_THROW(adapter.obj_is_ready(nullptr), CORBA_BAD_PARAM);
  EXPECT_THROW(adapter.deactivate_obj(nullptr), CORBA_BAD_PARAM);
  EXPECT_THROW(adapter.to_ior(&proxy), CORBA_BAD_PARAM);
  // Deactivating an object that is no servant is let through, unlike null.
  EXPECT_NO_THROW(adapter.deactivate_obj(&proxy));
}

TEST_F(Registration, ARenamedServantLeavesUnderTheNameThatItCameWith) {
  // The temporary holder is dropped at the end of this statement, after the renaming. The entry
  // must be removed under "old", or the lookup below would find a servant that is gone.
  ready("old")->_object_name("new");
  EXPECT_EQ(named("old"), nullptr);
}

TEST_F(Registration, AServantLeavesATerminatedAdapterAndItsConnectionsCaches) {
  auto servant = ready("a");
  wire::Peer peer = connect();
  // Puts the servant in this connection's cache, where an entry left behind would outlive it.
  EXPECT_EQ(ask(peer, request("a", "bump")).status, wire::kNoException);
  adapter.shutdown();
  servant = nullptr;
  EXPECT_EQ(system_exception_in(ask(peer, request("a", "bump"))), "OBJECT_NOT_EXIST");
}

TEST_F(Registration, TheCacheRemembersServantsUntilOneLeavesAndNeverAMiss) {
  const CORBA_OctetSequence_var key = TAVPersistentId(kRepositoryId, "a").convert();
  TargetCache cache;
  const auto look = [&] {
    // Set to zero for each look, so that a hit from an earlier one cannot carry over.
    unsigned char hit = 0;
    const CORBA_Object_var found = adapter.object_at(*key, cache, hit);
    return std::string(found.in() ? "found" : "nil") + (hit ? " in cache" : "");
  };
  EXPECT_EQ(look(), "nil");
  const auto servant = ready("a");
  EXPECT_EQ(look(), "found");
  EXPECT_EQ(look(), "found in cache");
  // This servant is destroyed at once, and its leaving empties the cache even of "a". The next
  // look finds "a" in the table and not in the cache.
  ready("short-lived");
  EXPECT_EQ(look(), "found");
  start_adapter({"-OAcacheTarget", "0"});
  // The look before could have filled the cache again, so the missing hit shows that the option
  // turns caching off.
  EXPECT_EQ(look(), "found");
}

TEST_F(Registration, AChildSharesItsParentsServantsUntilItIsDestroyed) {
  // Declared outside the block so that it outlives the child, whose destruction must take only the
  // child off the servant's list.
  Servant servant("a");
  {
    TAVSimpleAdapter child("child", 0);
    adapter.add(&child);
    adapter.obj_is_ready(&servant);
    EXPECT_THAT(servant._skel()->adapters(), ElementsAre(&child, &adapter));
    EXPECT_EQ(child.top_level_adapter(), &adapter);
    EXPECT_TRUE(child.delay_registration());
  }
  EXPECT_THAT(servant._skel()->adapters(), ElementsAre(&adapter));
  EXPECT_EQ(TAVAdapter::_instance, &adapter);
}

TEST_F(Registration, AReferenceReadiesItsServantAndCarriesCodeSetsAndTheForwardingAddress) {
  start_adapter({"-OAfwdIOR", wire::to_ior_string({"", "127.0.0.9", 99, test::hex("'other'")})});
  Servant servant("a");
  servant._usesWChar();
  // Asking for the reference makes the servant ready by itself: obj_is_ready is never called here,
  // yet the name is found below.
  const IOP::IOR& ior = *servant._skel()->get_ior();
  EXPECT_EQ(named("a"), &servant);

  ASSERT_EQ(ior.profiles.length(), 3u);
  const CORBA_OctetSequence& code_sets = ior.profiles[1].profile_data;
  EXPECT_EQ(ior.profiles[1].tag, 1u);
  EXPECT_EQ(test::bytes_of(code_sets.data(), code_sets.length()),
            test::hex("01202020 01000000 01000000 14000000"
                      "01202020 00000000 00000000 09010100 00000000"));
  const IIOP::ProfileBody forward = IIOP::body_of(ior.profiles[2]);
  EXPECT_EQ(forward.port, 99);
  // The forwarding profile takes its port from the option but its key from the servant, not the
  // key 'other' that the option gave.
  EXPECT_EQ(compare(forward.object_key, IIOP::body_of(ior.profiles[0]).object_key), 0);

  Servant transient;
  EXPECT_EQ(transient._skel()->get_ior()->profiles.length(), 1u);
}

TEST_F(Registration, AnotherProcessesShortOrTransientKeyIsNotOurServant) {
  const auto transient = ready(nullptr);
  const auto persistent = ready("a");
  wire::Reference by_short_key = reference_of(transient);
  const CORBA_OctetSequence_var key = transient->_skel()->key_id()->convert();
  // Same host and port as the full reference, but with the shorter key, so both forms of a
  // transient key are tested.
  by_short_key.key.assign(key->begin(), key->end());
  const auto is_local = [](const wire::Reference& reference) {
    return CORBA_Object_var(orb().string_to_object(wire::to_ior_string(reference).c_str()))
        ->_is_local();
  };
  for (wire::Reference reference : {reference_of(transient), by_short_key}) {
    EXPECT_TRUE(is_local(reference));
    wire::Reference other_host = reference;
    other_host.host = "127.0.0.9";
    EXPECT_FALSE(is_local(other_host));
    // Flips the lowest bit, which gives a different port every time: 5000 becomes 5001, and 5001
    // becomes 5000.
    reference.port ^= 1;
    EXPECT_FALSE(is_local(reference));
  }
  wire::Reference replica = reference_of(persistent);
  replica.port ^= 1;
  // A persistent key counts as local even with another port, while a transient one needs the host
  // and port to match too.
  EXPECT_TRUE(is_local(replica));
}

}  // namespace
}  // namespace probe
