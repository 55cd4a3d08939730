/*
 * Runs calls from a client to a servant through a proxy, with the servant in a second process or
 * in this one. The fixture builds the target, the test body calls through it, and the teardown
 * checks that a second process ended cleanly. The other tests start their own servers to cover
 * equal object numbers, a restart on the same port and the bank programs.
 */
#include "tests/calls/far_server.h"

namespace probe {
namespace {

// The temporary var owns what string_to_object returns and releases it when the statement ends,
// after _narrow has run.
Probe_var probe_at(const std::string& reference) {
  return Probe::_narrow(CORBA_Object_var(orb().string_to_object(reference.c_str())));
}

enum Road { kRemote, kCollocated };

/// The same calls reach a servant of another process and, through a proxy, one of this process.
class Calls : public testing::TestWithParam<Road> {
 protected:
  Calls() {
    start_adapter();
    if (GetParam() == kRemote) {
      target = probe_at(server.emplace().persistent);
    } else {
      const Probe_var servant = new Servant("far");
      servant->_skel()->intercepted(true);
      target = probe_at(text(orb().object_to_string(servant)));
    }
    // Guards the collocated case: if the reference resolved to the servant itself, the tests could
    // pass without using a proxy.
    EXPECT_FALSE(target->_is_local());
  }
  void TearDown() override {
    if (server) server->expect_clean_end();
  }

  // Empty in the collocated case. Members are destroyed in reverse order, so target lets go of its
  // proxy before the server object goes.
  std::optional<FarServer> server;
  Probe_var target;
};

INSTANTIATE_TEST_SUITE_P(, Calls, testing::Values(kRemote, kCollocated), [](const auto& info) {
  return info.param == kRemote ? "Remote" : "Collocated";
});

TEST_P(Calls, CarryArgumentsAndResultsOfInheritedOperations) {
  target->total(-5);
  target->bump();
  target->bump();
  // The sum is -5 + 1 + 1 + 10 = 7, so a lost or repeated call would show.
  EXPECT_EQ(target->add(10), 7);
  EXPECT_EQ(target->total(), 7);

  CORBA_String_var kept = "old";
  CORBA::ULong size = 0;
  EXPECT_EQ(text(target->exchange("newer", kept.inout(), size)), "old");
  EXPECT_STREQ(kept, "newer");
  EXPECT_EQ(size, 5u);

  std::string megabyte;
  // Joined decimal numbers differ from place to place, so misplaced blocks of the payload would
  // show in the comparison, as they would not with one repeated byte.
  for (int i = 0; megabyte.size() < 1 << 20; ++i) megabyte += std::to_string(i);
  const CORBA_OctetSequence sent = octets(megabyte);
  EXPECT_EQ(compare(*CORBA_OctetSequence_var(target->echo(sent)), sent), 0);
}

TEST_P(Calls, CarryExceptionsAndGoOnAfterwards) {
  using testing::Field;
  using testing::Throws;
  EXPECT_THAT([&] { target->fail(kUser); }, Throws<Refused>(testing::Truly([](const Refused& e) {
                return std::string(e.why) == "because";
              })));
  EXPECT_THAT([&] { target->fail(kSystem); },
              Throws<CORBA_NO_PERMISSION>(
                  AllOf(Field(&CORBA_SystemException::minor, 7u),
                        Field(&CORBA_SystemException::completed, CORBA::COMPLETED_MAYBE))));
  EXPECT_THROW(target->fail(kForeign), CORBA_UNKNOWN);
  EXPECT_THROW(target->fail(kUnwritable), CORBA_BAD_PARAM);
  EXPECT_THROW(target->fail(kNullResult), CORBA_BAD_PARAM);
  EXPECT_THROW(idl::invoke(*target, "unknown"), CORBA_BAD_OPERATION);
  // The failed calls must leave both the path to the servant and its total of 0 intact.
  EXPECT_EQ(target->add(1), 1);
}

TEST_P(Calls, ReachTheBuiltInOperations) {
  EXPECT_FALSE(target->_non_existent());
  EXPECT_FALSE(target->_is_a("IDL:Other:1.0"));
  EXPECT_TRUE(idl::invoke<CORBA::Boolean>(*target, "_is_a", "IDL:probe/Mirror:1.0"));
  EXPECT_EQ(idl::invoke<CORBA::ULong>(*target, "_hash", CORBA::ULong{0}),
            CORBA::hash(kRepositoryId) ^ CORBA::hash("far"));
  const Probe_var same = Probe::_narrow(CORBA_Object_var(target->_resolve_reference("Current")));
  EXPECT_EQ(text(same->whoami()), "far/");
  EXPECT_THROW(target->_resolve_reference("unknown"), CORBA_ORB_InvalidName);
}

TEST_P(Calls, MayCallBack) {
  const Probe_var near = new Servant("near");
  target->_principal(octets("ann"));
  // Within one process the callback is a plain call, made under the caller's principal.
  EXPECT_EQ(text(target->relay(near)),
            GetParam() == kRemote ? "near/ via far/ann" : "near/ann via far/ann");
}

TEST(TwoProcesses, TransientObjectsWithTheSameNumberAreToldApart) {
  start_adapter();
  Servant first, second;
  first._boa()->obj_is_ready(&first);
  second._boa()->obj_is_ready(&second);
  FarServer server;
  EXPECT_EQ(probe_at(server.transient)->add(3), 3);
  // A reference matched by its number alone could reach a servant of this process, and the 3 would
  // then be added here.
  EXPECT_EQ(second.total(), 0);
  server.expect_clean_end();
}

TEST(TwoProcesses, AProxyFollowsItsPersistentObjectToARestartedServer) {
  start_adapter();
  const test::Command same_port = {"-OAport", std::to_string(test::free_port())};
  std::optional<FarServer> server(same_port);
  const Probe_var target = probe_at(server->persistent);
  EXPECT_EQ(target->add(3), 3);

  EXPECT_EQ(server->process.stop().status, 0);
  EXPECT_TRUE(target->_non_existent());
  // The old server object is destroyed before the new one is built. Both use the same port because
  // target still holds the first server's address.
  server.emplace(same_port);
  // The new process counts from 0, so the answer is 1 and not 3 + 1 = 4.
  EXPECT_EQ(target->add(1), 1);
  server->expect_clean_end();
}

TEST(Bank, ClientsShareTheAccountsOfOneServer) {
  test::Process server({test::built("bin/bank_server"), "-ORBagent", "0", "-OAagent", "0",
                        "-OAipaddr", "127.0.0.1", "ann", "bob"});
  // The size of "ann" is 4 with its terminator, so substr drops the name and the one character
  // after it.
  const std::string ann = server.read_line().substr(sizeof "ann");
  const std::string bob = server.read_line().substr(sizeof "bob");
  const auto client = [](test::Command words) {
    words.insert(words.begin(), {test::built("bin/bank_client"), "-ORBagent", "0"});
    const test::Outcome outcome = test::run(words);
    return std::to_string(outcome.status) + " " + outcome.out + outcome.err;
  };
  EXPECT_EQ(client({ann, "deposit", "100"}), "0 balance: 100\n");
  EXPECT_EQ(client({ann, "withdraw", "30"}), "0 balance: 70\n");
  // One more than the balance of 70. Each client is a process of its own, so the balance must come
  // from the server.
  EXPECT_EQ(client({ann, "withdraw", "71"}),
            "1 bank_client: insufficient funds, the balance is 70\n");
  EXPECT_EQ(client({bob}), "0 balance: 0\n");
  EXPECT_THAT(client({bob, "deposit", "-1"}), testing::StartsWith("2 usage:"));
  EXPECT_EQ(server.stop().status, 0);
}

}  // namespace
}  // namespace probe
