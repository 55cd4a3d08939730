// The tool's options, and the reports that it makes from the agents' own records. Providers here
// carry no object reference, so the location service knows nothing of them and "-b" shows them.
#include <numeric>
#include <vector>

#include "orblib/CORBA/src/basic/repository_id.h"
#include "orblib/base/src/net/address.h"
#include "tests/support/collisions.h"
#include "tests/system/tool.h"

namespace test {
namespace {

using testing::AnyOf;
using testing::StartsWith;

const std::string kUsage = R"(Usage: domscan [-options]

where options include:
    -?  Prints usage information
    -b  Use the Corvane 2.0 backward-compatible domscan mechanism
        Note: 3.0 Activable objects are listed as "manually started" when set
    -d  Print hostnames as dotted quad addresses
    -r  <repository ID>)"
                           "  "
                           R"(
        Lists all implementations of the given repository ID
        Note: You can use regular expressions in repository IDs
        Example: -r "^.*" will list all interfaces.
    -a  Lists all agents in your domain
    -o  Lists all Object Activation Daemons in your domain

Without any options set, all agents, OADs and implementations are listed.

)";

TEST(Options, ThatCallForHelpPrintTheUsageAndListNothing) {
  for (const Command& words : {Command{"-h"}, {"-?"}, {"-a", "-h"}, {"-x"}, {"-r"}}) {
    const Outcome outcome = domscan(words);
    EXPECT_EQ(outcome.out, kUsage) << words.back();
    EXPECT_EQ(outcome.status, 0);
  }
}

TEST(Options, ChooseTheReportsButNotTheirOrder) {
  Agent agent;
  const std::string agents = one_agent("127.0.0.1");
  const std::pair<Command, std::string> cases[] = {
      {{"-d"}, agents + kNoOads + kNoneActivable + kNoneManual},
      {{"-a"}, one_agent(DSAddr(0, "127.0.0.1").hostName())},
      {{"-oda"}, agents + kNoOads},
      {{"-r", "\\("}, kNoneActivable + kNoneManual},
      {{"-o", "-ORBagentaddr", "127.0.0.1", "word", "-a"}, kNoOads},
  };
  for (const auto& [words, expected] : cases) EXPECT_EQ(report(words), expected) << words[0];
  EXPECT_TRUE(agent.hears("close", std::size(cases)));
}

TEST(Options, ThePauseLastsUntilACharacterComes) {
  const Agent agent;
  Process tool({built("bin/domscan"), "-a", "-C"});
  tool.read_until("HOST");
  EXPECT_EQ(tool.read_line(), "");
  EXPECT_EQ(tool.read_line(), ">>> Press RETURN to continue <<<");
  EXPECT_TRUE(tool.running());
  tool.write("\n");
  EXPECT_TRUE(eventually([&] { return !tool.running(); }));
  EXPECT_EQ(tool.wait().status, 0);
}

TEST(AgentRoad, ReportsADomainOfThreeAgents) {
  Agent near("127.0.0.1", {"127.0.0.2", "127.0.0.3"}), second("127.0.0.2"), third("127.0.0.3");
  near.add("127.0.0.5_IDL:Bank/Account:1.0_Checking", 5);
  second.add("127.0.0.6_IDL:A_B:1.0_inst");
  third.add("127.0.0.6_*_Loans");
  third.add("127.0.0.7_IDL:Nameless:1.0");
  for (const char* unlisted : {"IDL:Bank/Account:1.0", "IDL:Bank:1.0_x", "127.0.0.6",
                               "0000000127.0.0.60_IDL:Long:1.0", "127.0.0.6_Activation::OAD"}) {
    second.add(unlisted);
  }
  third.add("127.0.0.6_IDL:OtherKind:1.0", 2);

  // The order of the other agents follows their hashes, and so the port.
  const std::string connected =
      "\ndomscan: Found 3 agents at port " + std::to_string(agent_port()) + "\n\tHOST: 127.0.0.1\n";
  EXPECT_THAT(report({"-a", "-d"}), AnyOf(connected + "\tHOST: 127.0.0.2\n\tHOST: 127.0.0.3\n",
                                          connected + "\tHOST: 127.0.0.3\n\tHOST: 127.0.0.2\n"));
  EXPECT_EQ(report({"-d", "-b", "-r", "^.*"}),
            kActivable +
                "\tHOST: 127.0.0.5\n"
                "\n\t\tREPOSITORY ID: IDL:Bank/Account:1.0\n\t\t\tOBJECT NAME: Checking\n" +
                kManual +
                "\tHOST: 127.0.0.6\n"
                "\n\t\tREPOSITORY ID: IDL:A\n\t\t\tOBJECT NAME: B:1.0_inst\n"
                "\n\t\tSERVICE ACTIVATORS: \n\t\t\tSERVICE NAME: Loans\n"
                "\tHOST: 127.0.0.7\n"
                "\n\t\tREPOSITORY ID: IDL:Nameless:1.0\n");
}

TEST(AgentRoad, TakesOverWhenTheLocationServiceFails) {
  Agent agent;
  agent.add("Activation::OAD", 4, "127.0.0.5");
  agent.add(TAV_REPOSITORY_ID("Activation/OAD"), 4, "127.0.0.5");
  agent.add("127.0.0.5_IDL:Nameless:1.0");
  // Before it lists implementations the service looks for daemons, and bears a refusal there.
  const std::tuple<int, Command, std::string> cases[] = {
      {1,
       {"-do"},
       "\ndomscan: Found 2 OADs in your domain\n\tHOST: 127.0.0.5\n\tHOST: 127.0.0.5\n"},
      {2,
       {"-dr", "Name"},
       kNoneActivable + kManual + "\tHOST: 127.0.0.5\n\n\t\tREPOSITORY ID: IDL:Nameless:1.0\n"},
  };
  for (const auto& [refusals, words, expected] : cases) {
    agent.ask("refuse-agents " + std::to_string(refusals));
    const Outcome outcome = domscan(words);
    EXPECT_EQ(outcome.out, expected);
    EXPECT_THAT(outcome.err, StartsWith("CORBA Exception during execution of domscan: "));
    EXPECT_EQ(outcome.status, 0);
  }
}

TEST(AgentRoad, TheAddressThatHasNoNameStillHeadsItsObjects) {
  Agent agent;
  agent.add("0.0.0.0_IDL:A:1.0");
  EXPECT_EQ(report({"-br", "A"}),
            kNoneActivable + kManual + "\tHOST: 0.0.0.0\n\n\t\tREPOSITORY ID: IDL:A:1.0\n");
}

TEST(AgentRoad, AnAgentThatGivesTheAddressThatHasNoNameIsListedByIt) {
  Agent agent("127.0.0.1", {"0.0.0.0", "127.0.0.2"}, {"--claim", "0.0.0.0"});
  const std::string agents =
      "\ndomscan: Found 2 agents at port " + std::to_string(agent_port()) + "\n\tHOST: 0.0.0.0\n";
  EXPECT_EQ(report({"-ad"}), agents + "\tHOST: 127.0.0.2\n");
  EXPECT_EQ(report({"-a"}), agents + "\tHOST: " + DSAddr(0, "127.0.0.2").hostName() + "\n");
}

TEST(AgentRoad, AnAgentThatNamesItselfIsListedAndAskedOnce) {
  const auto listings = [](Agent& agent) {
    const int before = agent.heard("handler");
    // The absent agent at 127.0.0.2 refuses, and is named on standard error.
    EXPECT_EQ(domscan({"-do"}).status, 0);
    return agent.heard("handler") - before;
  };
  int plain = 0;
  {
    Agent agent("127.0.0.1", {"127.0.0.2"});
    plain = listings(agent);
  }
  const std::string two =
      "\ndomscan: Found 2 agents at port " + std::to_string(agent_port()) + "\n";
  // It goes by the address that it gives and by the one that it answers from.
  const std::tuple<std::vector<std::string>, Command, std::string> cases[] = {
      {{"127.0.0.1", "127.0.0.2"}, {}, two + "\tHOST: 127.0.0.1\n\tHOST: 127.0.0.2\n"},
      {{"127.0.0.1"}, {}, one_agent("127.0.0.1")},
      {{"0.0.0.0", "127.0.0.1"}, {"--claim", "0.0.0.0"}, one_agent("0.0.0.0")},
      {{"0.0.0.0", "127.0.0.1", "127.0.0.2"},
       {"--claim", "0.0.0.0"},
       two + "\tHOST: 0.0.0.0\n\tHOST: 127.0.0.2\n"},
  };
  for (const auto& [named, options, expected] : cases) {
    SCOPED_TRACE(testing::PrintToString(named) + testing::PrintToString(options));
    Agent agent("127.0.0.1", named, options);
    EXPECT_EQ(report({"-ad"}), expected);
    EXPECT_EQ(listings(agent), plain) << "asked twice in a listing";
  }
}

TEST(AgentRoad, ListsNamesThatShareOneHashInTheOrderOfTheirSlots) {
  constexpr int kCount = 20'000;
  Agent agent;
  agent.add_colliding(kCount, "127.0.0.5_IDL:Crowd:1.0_");

  // Each name hashes to 0x40000025, whose home is slot 7684 of the 65,536 that a set of them has.
  // A set holds the k-th name that it was given in slot 7684 - k, wrapping round, so its walk
  // gives the names from the 7684th down to the first and then from the last down. They pass
  // through three sets: the agent's, filled in the order of their texts; the one read; its copy.
  constexpr int kHome = 7684;
  const auto walk = [](const std::vector<int>& given) {
    std::vector<int> walked;
    for (int k = kHome; k >= 0; --k) walked.push_back(given[k]);
    for (int k = kCount - 1; k > kHome; --k) walked.push_back(given[k]);
    return walked;
  };
  std::vector<int> order(kCount);
  std::iota(order.begin(), order.end(), 0);
  for (int set = 0; set < 3; ++set) order = walk(order);

  std::string expected =
      kNoneActivable + kManual + "\tHOST: 127.0.0.5\n\n\t\tREPOSITORY ID: IDL:Crowd:1.0\n";
  for (const int n : order) expected += "\t\t\tOBJECT NAME: " + colliding_text(n) + "\n";
  // Too long to be shown when it differs.
  const std::string listed = report({"-dbr", "Crowd"});
  EXPECT_EQ(listed.size(), expected.size());
  EXPECT_TRUE(listed == expected);

  // The location service reads them too, and finds no reference among them.
  EXPECT_EQ(report({"-d"}), one_agent("127.0.0.1") + kNoOads + kNoneActivable + kNoneManual);
}

TEST(AgentRoad, ThePatternIsABasicExpressionFoundAnywhere) {
  Agent agent;
  agent.add("127.0.0.5_IDL:Bank/Account:1.0_Checking");
  const std::string shown = kManual +
                            "\tHOST: 127.0.0.5\n\n\t\tREPOSITORY ID: IDL:Bank/Account:1.0\n"
                            "\t\t\tOBJECT NAME: Checking\n";
  for (const char* pattern : {"Account", "^IDL:.*0$", "Ac\\{2\\}", ""}) {
    EXPECT_EQ(report({"-dbr", "overruled", "-r", pattern}), kNoneActivable + shown) << pattern;
  }
  for (const char* pattern : {"^Account", "Ac+", "Checking"}) {
    EXPECT_EQ(report({"-dbr", pattern}), kNoneActivable) << pattern;
  }

  const Outcome invalid = domscan({"-br", "[a"});
  EXPECT_EQ(invalid.out, kNoneActivable + "domscan: Invalid regular expression: \n[a\n");
  EXPECT_EQ(invalid.status, 1);
}

TEST(AgentRoad, ListsNothingThatAStrangerForged) {
  // For an agent at one address and for one at every address: a stranger on another host, and one
  // on the agent's own host at another port.
  const std::pair<const char*, const char*> cases[] = {{"127.0.0.1", "127.0.0.9"},
                                                       {"127.0.0.1", "127.0.0.1"},
                                                       {"0.0.0.0", "127.0.0.9"},
                                                       {"0.0.0.0", "127.0.0.1"}};
  for (const auto& [host, stranger] : cases) {
    Agent agent(host);
    agent.add("127.0.0.5_IDL:Nameless:1.0");
    agent.ask("impostor " + std::string(stranger) + " 127.0.0.9_IDL:Nameless:1.0");
    EXPECT_EQ(
        report({"-dbr", "Nameless"}),
        kNoneActivable + kManual + "\tHOST: 127.0.0.5\n\n\t\tREPOSITORY ID: IDL:Nameless:1.0\n")
        << host << ", " << stranger;
  }
}

TEST(AgentRoad, BearsResultsOfAnotherVersionAsSilence) {
  Agent agent;
  agent.add("127.0.0.5_IDL:Nameless:1.0");
  agent.ask("foreign-version 5");
  const Outcome outcome = domscan({"-dbr", "Nameless"}, hurried());
  EXPECT_EQ(outcome.out, kNoneActivable + kManual +
                             "\tHOST: 127.0.0.5\n\n\t\tREPOSITORY ID: IDL:Nameless:1.0\n");
  std::string unreadable;
  for (int i = 0; i < 5; ++i) {
    unreadable +=
        "KSistream::readObject: Error reading Object from  stream. Make sure your 'write' "
        "function and constructor from stream are correct\n";
  }
  EXPECT_EQ(outcome.err, unreadable);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(agent.heard("login"), 6);
  EXPECT_EQ(agent.heard("locate"), 2) << "five tries of the login went unanswered";
}

}  // namespace
}  // namespace test
