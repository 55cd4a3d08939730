// The reports that the tool makes through the location service, on a domain of real processes.
#include <fstream>
#include <iterator>
#include <sstream>

#include "orblib/CORBA/src/basic/repository_id.h"
#include "orblib/base/src/agent/user.h"
#include "tests/support/giop_wire.h"
#include "tests/support/isolation.h"
#include "tests/support/sockets.h"
#include "tests/system/domain.h"

namespace test {
namespace {

using testing::AnyOf;
using testing::EndsWith;
using testing::HasSubstr;
using testing::StartsWith;

/// The loopback addresses from 127.0.`third`.`first` on.
std::vector<std::string> addresses(int third, int first, int count) {
  std::vector<std::string> all;
  for (int n = first; n < first + count; ++n) {
    all.push_back("127.0." + std::to_string(third) + "." + std::to_string(n));
  }
  return all;
}

/// How many datagrams have come to ports at which nothing listens, in this process's network.
long datagrams_to_closed_ports() {
  std::ifstream table("/proc/net/snmp");
  std::vector<std::string> heads;
  for (std::string line; std::getline(table, line);) {
    if (!line.starts_with("Udp: ")) continue;
    std::istringstream words(line.substr(5));
    std::vector<std::string> row{std::istream_iterator<std::string>(words), {}};
    if (heads.empty()) {
      heads = row;
      continue;
    }
    for (std::size_t i = 0; i < heads.size() && i < row.size(); ++i) {
      if (heads[i] == "NoPorts") return std::stol(row[i]);
    }
  }
  throw std::runtime_error("no count of datagrams to closed ports");
}

/// Two agents that know each other, the daemon and a bank on each host; either agent can be told
/// to fall silent.
struct TwoHosts {
  Agent near{"127.0.0.1", {"127.0.0.2"}};
  Agent far{"127.0.0.2", {"127.0.0.1"}};
  const Daemon daemon;
  const Bank checking{"127.0.0.1", "127.0.0.1", "Checking"};
  const Bank savings{"127.0.0.2", "127.0.0.2", "Savings"};
};

TEST(ServiceRoad, ReportsAWholeDomain) {
  const Agent near("127.0.0.1", {"127.0.0.2"}), far("127.0.0.2", {"127.0.0.1"});
  Daemon daemon;
  const Bank checking("127.0.0.1", "127.0.0.1", "Checking");
  Bank savings("127.0.0.2", "127.0.0.2", "Savings");

  const std::string whole = agents(2) + host("127.0.0.2") + kOneOad + kImplementations;
  EXPECT_EQ(report({"-d"}), whole);
  EXPECT_EQ(report({"-d", "-LOCverify", "1", "-LOCtimeout", "40"}), whole);
  EXPECT_EQ(report({"-dr", "OAD"}), kManual + host("127.0.0.1") + kDaemon);

  EXPECT_EQ(run({built("bin/bank_client"), "Pension"}).out, "balance: 0\n");
  EXPECT_THAT(daemon.read_line(), HasSubstr("started")) << "by the client, and by no listing";
  EXPECT_EQ(report({"-d"}), whole) << "a server that the daemon started is still activable";

  savings.stop();
  const std::string without_savings = kPension + kManual + host("127.0.0.1") + account("Checking");
  EXPECT_TRUE(eventually([&] { return report({"-dr", "Bank"}) == without_savings; }));
}

TEST(ServiceRoad, BearsBadRegistrationsAndADeadAgent) {
  Agent near("127.0.0.1", {"127.0.0.2", "127.0.0.3"}), far("127.0.0.2"), dead("127.0.0.3");
  const Daemon daemon("5");
  const Bank checking("127.0.0.1", "127.0.0.1", "Checking");
  const Bank savings("127.0.0.2", "127.0.0.2", "Savings");
  const Bank lost("127.0.0.3", "127.0.0.3", "Lost");
  dead.kill();
  for (const char* reference : {"", "IOR:", "IOR:0", "IOR:00000000ffffffff", "text"}) {
    for (const std::string& name : {kAccountId, kOadId, "bad" + std::string(reference)}) {
      far.add(name, 4, "127.0.0.2", 1, reference);
    }
  }

  // Of some fifteen listings, only the first waits three seconds for the dead agent.
  const std::string out = report_without({"-d"}, hurried(Duration(300)), {"127.0.0.3"}, "refused");
  const std::string rest = kOneOad + kImplementations;
  EXPECT_THAT(out, AnyOf(agents(3) + host("127.0.0.2") + host("127.0.0.3") + rest,
                         agents(3) + host("127.0.0.3") + host("127.0.0.2") + rest));
}

TEST(ServiceRoad, AsksEachSilentAgentOnceInARun) {
  Agent near("127.0.0.1", {"127.0.0.2", "127.0.0.3", "127.0.0.4"}), far("127.0.0.2"),
      mute("127.0.0.3"), holding("127.0.0.4");
  mute.ask("mute-handler");
  holding.ask("hold-listings");
  const Bank checking("127.0.0.1", "127.0.0.1", "Checking");
  const Bank savings("127.0.0.2", "127.0.0.2", "Savings");

  EXPECT_EQ(report_without({"-dr", "Bank"}, hurried(Duration(300)), {"127.0.0.3", "127.0.0.4"},
                           "no answer", {kImplementationsPart}),
            kNoneActivable + kManual + host("127.0.0.2") + account("Savings") + host("127.0.0.1") +
                account("Checking"));
  EXPECT_GT(far.heard("handler"), 2) << "the run lists several times";
  EXPECT_EQ(mute.heard("handler"), 3) << "three questions for one listing";
  EXPECT_EQ(holding.heard("handler"), 1);
}

TEST(ServiceRoad, WaitsOnceInARunForAHandlerThatNeverTakesTheConnection) {
  Agent near("127.0.0.1", {"127.0.0.2", "127.0.0.3"}), far("127.0.0.2"), jammed("127.0.0.3");
  jammed.ask("jam-handler");
  const Daemon daemon;
  const Bank checking("127.0.0.1", "127.0.0.1", "Checking");
  const Bank savings("127.0.0.2", "127.0.0.2", "Savings");

  const std::string rest = kOneOad + kImplementations;
  EXPECT_THAT(report_without({"-d"}, hurried(Duration(300)), {"127.0.0.3"},
                             "its handler took no connection"),
              AnyOf(agents(3) + host("127.0.0.2") + host("127.0.0.3") + rest,
                    agents(3) + host("127.0.0.3") + host("127.0.0.2") + rest));
  EXPECT_EQ(jammed.heard("handler"), 1);
  EXPECT_GT(far.heard("handler"), 2) << "the run lists several times";
}

TEST(ServiceRoad, AsksEachDeafAgentOnceInARunLongerThanThePatience) {
  // Each costs the listing three seconds, so that one listing lasts longer than the patience.
  constexpr int kDeaf = 25;
  static_assert(3 * kDeaf > DSUser::kSilencePatience);
  const std::vector<std::string> deaf_hosts = addresses(0, 10, kDeaf);
  std::vector<UdpSocket> deaf;
  for (const std::string& address : deaf_hosts) deaf.emplace_back(Endpoint{address, agent_port()});
  std::vector<std::string> peers = deaf_hosts;
  peers.emplace_back("127.0.0.2");
  Agent near("127.0.0.1", peers), far("127.0.0.2");
  const Daemon daemon;
  const Bank checking("127.0.0.1", "127.0.0.1", "Checking");
  const Bank savings("127.0.0.2", "127.0.0.2", "Savings");

  const std::string out = report_without({"-d"}, hurried(), deaf_hosts, "no answer");
  EXPECT_THAT(out, StartsWith(agents(kDeaf + 2)));
  EXPECT_THAT(out, EndsWith(kOneOad + kImplementations));
  for (std::size_t i = 0; i < deaf.size(); ++i) {
    int heard = 0;
    while (heard <= 100 && deaf[i].receive(Duration(0))) ++heard;
    EXPECT_EQ(heard, 3) << "three questions for one listing, at " << deaf_hosts[i];
  }
}

TEST(ServiceRoad, AsksOnceWhereNothingListens) {
  if (!has_own_network()) GTEST_SKIP() << "counts the datagrams of its own network";
  // No limit to the system's refusals here, so that each attempt is refused.
  if (!(std::ofstream("/proc/sys/net/ipv4/icmp_ratemask") << 0 << std::flush)) {
    GTEST_SKIP() << "the system may leave refusals out";
  }
  constexpr int kClosed = 200;
  std::vector<std::string> peers = addresses(1, 1, kClosed);
  peers.emplace_back("127.0.0.2");
  Agent near("127.0.0.1", peers), far("127.0.0.2");
  const Daemon daemon;
  const Bank checking("127.0.0.1", "127.0.0.1", "Checking");
  const Bank savings("127.0.0.2", "127.0.0.2", "Savings");

  const long before = datagrams_to_closed_ports();
  const std::string out = report_without({"-d"}, hurried(), addresses(1, 1, kClosed), "refused");
  EXPECT_THAT(out, StartsWith(agents(kClosed + 2)));
  EXPECT_THAT(out, EndsWith(kOneOad + kImplementations));
  EXPECT_EQ(datagrams_to_closed_ports() - before, kClosed) << "one question each in the run";
}

TEST(ServiceRoad, ReportsADomainWhoseAgentIsBoundToEveryAddress) {
  const Agent agent("0.0.0.0");
  const Daemon daemon;
  const Bank checking("127.0.0.1", "127.0.0.1", "Checking");
  EXPECT_EQ(report({"-d"}), "\ndomscan: Found one agent at port " + std::to_string(agent_port()) +
                                "\n" + host("0.0.0.0") + kOneOad + kPension + kManual +
                                host("127.0.0.1") + account("Checking") + kDaemon);
}

TEST(ServiceRoad, AsksAnAgentAgainAtOnceInTheListingThatItMissed) {
  // The connected agent, with which a listing fails, or a peer that has answered before.
  const std::pair<Agent TwoHosts::*, const char*> cases[] = {{&TwoHosts::near, "mute-handler 3"},
                                                             {&TwoHosts::far, "mute-handler 3 2"}};
  for (const auto& [member, silence] : cases) {
    SCOPED_TRACE(silence);
    TwoHosts domain;
    Agent& agent = domain.*member;
    agent.ask(silence);
    EXPECT_EQ(report({"-d"}, hurried(Duration(300))),
              agents(2) + host("127.0.0.2") + kOneOad + kImplementations);
    EXPECT_EQ(agent.heard("muted"), 3);
  }
}

TEST(ServiceRoad, PassesByTheConnectedAgentAfterTwoSilences) {
  TwoHosts domain;
  domain.near.ask("mute-handler");
  const Outcome silent = domscan({"-d"}, hurried(Duration(300)));
  EXPECT_EQ(silent.out, agents(2) + host("127.0.0.2") + kNoOads + kNoneActivable + kNoneManual);
  EXPECT_THAT(silent.err, EndsWith("domscan: No listing could be had from the agent at 127.0.0.1 "
                                   "(no answer): no objects of the domain are in the report.\n" +
                                   kOadsPart + kImplementationsPart));
  // The first listing waits for it twice, and the rest pass it by.
  EXPECT_EQ(domain.near.heard("handler"), 2 * 3);
  EXPECT_EQ(silent.status, 0);
}

TEST(ServiceRoad, NamesAnAgentThatMissedAListingAndLeavesOutOnlyItsObjects) {
  // Silent from the start, whether for one listing or for good, it is not asked again in the run.
  for (const char* silence : {"mute-handler 3", "mute-handler"}) {
    TwoHosts domain;
    Agent& far = domain.far;
    far.ask(silence);
    EXPECT_EQ(report_without({"-d"}, hurried(Duration(300)), {"127.0.0.2"}, "no answer"),
              agents(2) + host("127.0.0.2") + kOneOad + kPension + kManual + host("127.0.0.1") +
                  account("Checking") + kDaemon)
        << silence;
    EXPECT_EQ(far.heard("handler"), 3) << silence;
  }
}

TEST(ServiceRoad, ReachesAHandlerThatAnAgentOnAnotherHostGivesAsAtEveryAddress) {
  TwoHosts domain;
  // It listens only at its own address, which the tool has to take from where it asked.
  domain.far.ask("handler-claim 0.0.0.0");
  EXPECT_EQ(report({"-d"}), agents(2) + host("127.0.0.2") + kOneOad + kImplementations);
}

TEST(ServiceRoad, VerifyingLeavesOutAKilledAndASilentServer) {
  Agent agent;
  const Bank live("127.0.0.1", "127.0.0.1", "Checking");
  // Replicas of the live one, which must not answer in their place.
  Bank killed("127.0.0.2", "127.0.0.1", "Checking");
  Bank silent("127.0.0.3", "127.0.0.1", "Checking");
  killed.stop(SIGKILL);
  silent.signal(SIGSTOP);

  const std::string unverified = report({"-dr", "Bank"});
  for (const char* address : {"127.0.0.1", "127.0.0.2", "127.0.0.3"}) {
    EXPECT_THAT(unverified, HasSubstr(host(address) + account("Checking")));
  }
  EXPECT_EQ(agent.heard("suspect"), 0);

  EXPECT_EQ(report({"-dr", "Bank", "-LOCverify", "1", "-LOCtimeout", "3"}),
            kNoneActivable + kManual + host("127.0.0.1") + account("Checking"));
  EXPECT_TRUE(agent.hears("suspect " + kAccountId, 2));
}

TEST(ServiceRoad, ListsTwiceWhatItLearnsTwice) {
  Agent agent;
  const Bank checking("127.0.0.1", "127.0.0.1", "Checking");
  const std::string daemon = wire::to_ior_string(
      {kOadId, "127.0.0.1", 1, wire::persistent_key(wire::Order::big, kOadId, "oad")});
  agent.add("Activation::OAD", 4, "127.0.0.9", 1, daemon);
  agent.add(kOadId, 4, "127.0.0.9", 1, daemon);

  EXPECT_EQ(report({"-dobr", "Bank"}), "\ndomscan: Found 2 OADs in your domain\n" +
                                           host("127.0.0.1") + host("127.0.0.1") + kNoneActivable +
                                           kManual + host("127.0.0.1") + account("Checking") +
                                           "\t\t\tOBJECT NAME: Checking\n");
}

TEST(ServiceRoad, ADaemonAtTheAddressThatHasNoNameIsListedByIt) {
  Agent agent;
  agent.add("Activation::OAD", 4, "127.0.0.9", 1,
            wire::to_ior_string(
                {kOadId, "0.0.0.0", 1, wire::persistent_key(wire::Order::big, kOadId, "oad")}));
  for (const char* words : {"-o", "-od"}) {
    EXPECT_EQ(report({words}), "\ndomscan: Found 1 OADs in your domain\n" + host("0.0.0.0"))
        << words;
  }
}

TEST(ServiceRoad, ItsTraceShowsTheControlBytesOfANameAsCodes) {
  Agent agent;
  agent.add("127.0.0.5_IDL:A:1.0_\x1b]0;owned\x07");
  EXPECT_EQ(report({"-dr", "A", "-LOCdebug", "1"}),
            "UserObject for [127.0.0.5_IDL:A:1.0_\\x1b]0;owned\\x07] is null\n"
            "all_repository_ids returning 0 names:\n" +
                kNoneActivable + kNoneManual);
}

TEST(ServiceRoad, GivesWayToTheAgentsWhenThereIsNoService) {
  Agent agent;
  agent.add(kOadId);
  agent.add("127.0.0.1_" + kAccountId + "_Pension", 5);
  const Outcome outcome =
      domscan({"-ORBloadlib", built("tests/lib/libno_service.so"), "-dor", "Bank"});
  EXPECT_EQ(outcome.out, kOneOad + kPension + kNoneManual);
  EXPECT_EQ(outcome.err,
            "Unable to locate initial LocationService\n"
            "\tWill use Corvane 2.0 domscan mechanism\n");
}

TEST(ServiceRoad, WithoutAnAgentBothRoadsSaySo) {
  const std::string no_agents = "\nThere are no agents running in your domain.\n";
  const std::string failure =
      "CORBA Exception during execution of domscan: EXCEPTION ObjLocation::Fail {\n"
      "\treason:\n0 \n}\n\n";
  const std::pair<Command, std::string> cases[] = {{{"-o"}, no_agents + failure},
                                                   {{"-r", "."}, no_agents + no_agents + failure}};
  for (const auto& [words, errors] : cases) {
    const Outcome outcome = domscan(words, hurried());
    EXPECT_EQ(outcome.err, errors);
    EXPECT_THAT(outcome.out, EndsWith("\ndomscan: There are no agents running in your domain.\n"));
    EXPECT_EQ(outcome.status, 0);
  }
}

}  // namespace
}  // namespace test
