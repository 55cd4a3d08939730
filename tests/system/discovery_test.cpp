// Each way in which the tool finds an agent, and what it says when there is none.
#include "orblib/base/src/net/address.h"
#include "tests/support/isolation.h"
#include "tests/support/sockets.h"
#include "tests/system/tool.h"

namespace test {
namespace {

using testing::EndsWith;
using testing::StartsWith;

const std::string kBroadcastNotice =
    "Corvane: Unable to contact agent in local node or from list provided. \n"
    "Will try to locate using broadcast.\n";

// Puts -a and -d after the caller's words, so options such as -ORBagentaddr come first on the
// command line.
std::string agents(const Environment& environment, Command words = {}) {
  words.insert(words.end(), {"-a", "-d"});
  return report(words, environment);
}

Environment in_haste(Environment environment) {
  for (const std::string& setting : hurried()) environment.push_back(setting);
  return environment;
}

TEST(Discovery, PrefersTheChosenHostToThisOneAndThisOneToTheList) {
  const std::string this_host = DSAddr(0).ntoa();
  if (!this_host.starts_with("127.")) GTEST_SKIP() << "this host's address is not on loopback";
  const Agent local(this_host), chosen("127.0.0.2"), listed("127.0.0.3");
  EXPECT_EQ(agents({"BEACON_ADDR=127.0.0.3"}, {"-ORBagentaddr", "127.0.0.2"}),
            one_agent("127.0.0.2"));
  EXPECT_EQ(agents({"BEACON_ADDR=127.0.0.3"}), one_agent(this_host));
}

TEST(Discovery, SaysFirstThatThisHostsNameHasNoAddressAndAsksLoopback) {
  if (host_notice().empty()) GTEST_SKIP() << "this host's name has an address";
  const Agent agent;
  const TempDir folder;
  const std::string file = folder.path() + "/report";
  // The notice is taken out of what the tool's runs give, so this run writes to a file.
  const Outcome outcome =
      run({"/bin/sh", "-c", "exec \"$0\" -a -d >\"$1\"", built("bin/domscan"), file});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(read_file(file), host_notice() + one_agent("127.0.0.1"));
}

TEST(Discovery, SaysAtOnceAndOnceThatTheChosenHostHasNoAddressAndSearchesOn) {
  const Command chosen = {"-ORBagentaddr", "hub.invalid"};
  const std::string notice = "DSAddr::DSAddr: Unable to get internet address for 'hub.invalid'\n";
  {
    // Ends with this block, so the second run below finds no agent and goes through the whole
    // search.
    const Agent agent;
    EXPECT_EQ(agents({}, chosen), notice + one_agent("127.0.0.1"));
  }
  // The broadcast notice is expected once for each of five rounds, while the notice about the
  // host's name must come only once, ahead of them all.
  std::string searches;
  for (int round = 0; round < 5; ++round) searches += kBroadcastNotice;
  EXPECT_EQ(agents(hurried(), chosen),
            notice + searches +
                "Corvane: Unable to locate agent. Will try every 15 seconds to locate agent\n"
                "DSUser:: Unable to contact agent. Make sure there is an agent running on this "
                "network\n"
                "\ndomscan: There are no agents running in your domain.\n");
}

TEST(Discovery, AsksTheListedHostsInTurn) {
  const Agent agent("127.0.0.2");
  // Neither socket ever answers. The first records the requests sent to a listed host, the second
  // any sent to an address that stands only in the file's comments.
  UdpSocket silent({"127.0.0.3", agent_port()}), commented({"127.0.0.4", agent_port()});
  const TempDir folder;
  // Covers a comment line of over 300 characters, a comment that follows an address, and an
  // address indented by a tab with no newline after it.
  const std::string file = folder.write(
      "agentaddr", "#" + std::string(300, '-') + " 127.0.0.4\n127.0.0.3 #127.0.0.4\n\t127.0.0.2");

  // The same list is reached in two ways: by the file's own path, and through the folder that
  // holds a file named agentaddr.
  for (const std::string& setting : {"BEACON_ADDR_FILE=" + file, "CORVANE_ADM=" + folder.path()}) {
    EXPECT_THAT(agents(in_haste({setting})), EndsWith(one_agent("127.0.0.2")));
    // Each run must have left at least five requests here before it turned to 127.0.0.2. Reading
    // them out also keeps them from counting for the next setting.
    for (int attempt = 0; attempt < 5; ++attempt) EXPECT_TRUE(silent.receive(Duration(0)));
  }
  EXPECT_FALSE(commented.receive(Duration(0)));
  // A list file that cannot be opened is reported, and the host in BEACON_ADDR is still found.
  EXPECT_EQ(
      agents({"BEACON_ADDR=127.0.0.2", "BEACON_ADDR_FILE=" + file + "-missing"}),
      "DSUser::Unable to open agentaddr file - " + file + "-missing\n" + one_agent("127.0.0.2"));
}

TEST(Discovery, BroadcastsLastAndSaysSoOnlyAfterAList) {
  if (!has_own_network()) GTEST_SKIP() << "needs a network of its own";
  const Outcome made = run({"/bin/sh", "-c", "PATH=$PATH:/usr/sbin ip -batch -"}, {},
                           "link add live type veth peer name idle\n"
                           "address add 10.1.0.1/24 broadcast + dev live\n"
                           "link set live up\n");
  if (made.status != 0) GTEST_SKIP() << "cannot add an interface: " << made.err;

  const Agent agent("10.1.0.1", {}, {"--hear", "10.1.0.255"});
  EXPECT_EQ(agents({"BEACON_LOCAL_FILE"}), one_agent("10.1.0.1"));
  EXPECT_THAT(agents(in_haste({"BEACON_LOCAL_FILE", "BEACON_ADDR=127.0.0.9"})),
              EndsWith(kBroadcastNotice + one_agent("10.1.0.1")));
}

TEST(Discovery, ThePortOptionBeatsTheEnvironment) {
  const std::uint16_t port = free_port();
  // Listens on the free port alone, so the tool can find it only by following -ORBagentport.
  const Agent agent("127.0.0.1", {}, {"--port", std::to_string(port)});
  EXPECT_EQ(agents({}, {"-ORBagentport", std::to_string(port)}), one_agent("127.0.0.1", port));
}

TEST(Discovery, TellsOfItsSuccessWhenDebugging) {
  const Agent agent;
  EXPECT_THAT(agents({}, {"-ORBagentDebug", "1"}),
              StartsWith("DSUser:: Connected to agent [\nClassName: DSAddr\n"));
}

TEST(Discovery, WithoutAnAgentTheToolSaysSoAndListsNothing) {
  // No host was chosen or listed here, so the broadcast notice must not appear, unlike in the
  // search for hub.invalid.
  EXPECT_EQ(report({"-C"}, hurried()),
            "Corvane: Unable to locate agent. Will try every 15 seconds to locate agent\n"
            "DSUser:: Unable to contact agent. Make sure there is an agent running on this "
            "network\n"
            "\ndomscan: There are no agents running in your domain.\n");
}

}  // namespace
}  // namespace test
