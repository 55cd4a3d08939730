// Clients that know only names, and servers that are processes of their own.

#include "tests/support/oad/domain.h"

namespace probe {
namespace {

using std::string;
using testing::HasSubstr;

/// A probe server whose object "far" has a total that tells it from its replicas.
struct Replica {
  explicit Replica(std::uint32_t total) {
    const wire::Reference far = wire::from_ior_string(process.read_line());
    wire::Peer(far.port).call(wire::request(wire::Order::big, 1, far.key, "_set_total").u32(total));
  }

  test::Process process{on_loopback("tests/bin/probe_server")};
};

class ByName : public DomainTest {
 protected:
  ByName() { orb(); }

  static test::Outcome bank_client(test::Command words) {
    words.insert(words.begin(), test::built("bin/bank_client"));
    return test::run(words);
  }
};

TEST_F(ByName, FindsAnObjectByAnyOfItsInterfacesWithOrWithoutNameAndHost) {
  Replica server(5);
  EXPECT_EQ(Probe_var(Probe::_bind())->total(), 5);
  EXPECT_EQ(Probe_var(Probe::_bind(nullptr, "127.0.0.1"))->total(), 5);
  EXPECT_EQ(idl::Holder<Counter>(Counter::_bind("far", "127.0.0.1"))->total(), 5);
  EXPECT_THROW(Probe::_bind("near"), CORBA_NO_IMPLEMENT);
  EXPECT_THROW(Probe::_bind("far", "127.0.0.2"), CORBA_NO_IMPLEMENT);
}

/// Only the first of its binds asks the agent for the name that the object's key spells.
class FailOver : public ByName, public testing::WithParamInterface<Counter* (*)()> {};

TEST_P(FailOver, TheCallAfterAServersDeathReachesItsReplicaAndTheAgentHearsOfTheSuspect) {
  Replica first(1), second(2), third(3);
  const idl::Holder<Counter> counter = GetParam()();
  ASSERT_EQ(counter->total(), 1);

  first.process.stop(SIGKILL);
  EXPECT_EQ(counter->total(), 2);
  EXPECT_EQ(agent.heard("suspect"), 1);
  second.process.stop(SIGKILL);
  EXPECT_EQ(counter->total(), 3);
  third.process.stop(SIGKILL);
  EXPECT_THROW(counter->total(), CORBA_NO_IMPLEMENT);
}

TEST_P(FailOver, ABindPassesOverServersThatDiedUnnoticed) {
  Replica first(1), second(2), third(3);
  first.process.stop(SIGKILL);
  second.process.stop(SIGKILL);
  EXPECT_EQ(idl::Holder<Counter>(GetParam()())->total(), 3);
}

INSTANTIATE_TEST_SUITE_P(EachBind, FailOver,
                         testing::Values([]() -> Counter* { return Probe::_bind("far"); },
                                         []() -> Counter* { return Probe::_bind(); },
                                         []() -> Counter* {
                                           return Probe::_bind("far", "127.0.0.1");
                                         },
                                         []() -> Counter* { return Counter::_bind("far"); }));

TEST_F(ByName, AProxyThatMayNotRebindStaysWithItsDeadServer) {
  Replica first(1), second(2);
  const CORBA_BindOptions options{.rebind_allowed = false};
  const Probe_var probe = Probe::_bind("far", nullptr, &options);
  first.process.stop(SIGKILL);

  EXPECT_THROW(probe->total(), CORBA_COMM_FAILURE);
  EXPECT_THROW(probe->total(), CORBA_NO_IMPLEMENT);
  EXPECT_TRUE(agent.hears("suspect"));
}

TEST_F(ByName, TheDaemonStartsAServerForTheFirstCallAndAgainAfterItsDeath) {
  Oad oad(Oad::holding("0"));
  const Probe_var probe = Probe::_bind("far");
  EXPECT_EQ(probe->add(4), 4);

  const string started = oad.process.read_until("started");
  ASSERT_EQ(::kill(std::stoi(started.substr(started.rfind(' '))), SIGKILL), 0);
  ASSERT_TRUE(test::eventually([&] { return probe->total() == 0; }));
  EXPECT_NE(oad.process.read_until("started"), started);
}

TEST_F(ByName, TheBanksClientFindsAccountsOfManualAndOfActivatedServers) {
  Oad oad({"--register", "IDL:Bank/Account:1.0", "carol", "0", test::built("bin/bank_server"),
           "carol"});
  test::Process bank(on_loopback("bin/bank_server", {"alice", "bob"}));
  bank.read_until("bob ");

  EXPECT_EQ(bank_client({"alice", "deposit", "30"}).out, "balance: 30\n");
  EXPECT_EQ(bank_client({"bob"}).out, "balance: 0\n");
  EXPECT_EQ(bank_client({"carol", "deposit", "7"}).out, "balance: 7\n");
  EXPECT_EQ(bank_client({"carol", "withdraw", "2"}).out, "balance: 5\n");
  const test::Outcome stranger = bank_client({"dave"});
  EXPECT_EQ(stranger.status, 1);
  EXPECT_THAT(stranger.err, HasSubstr("NO_IMPLEMENT"));
}

}  // namespace
}  // namespace probe
