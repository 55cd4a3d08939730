// What the tool says of what it could not hear, on a domain of five agents with a daemon and its
// activable object: one lost listing, a refused or unanswered request for the other agents, agents
// that flap or die in the middle of a run. Every line on standard error must be true of the report.
#include <chrono>
#include <sstream>
#include <thread>

#include "tests/system/domain.h"

namespace test {
namespace {

using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

/// A second of the agent client lasts so long here.
constexpr Duration kSecond{300};
/// The questions for the client handler that one listing waits for in vain.
constexpr int kQuestionsAWait = 3;
/// The most waits that the documents allow an agent in a run.
constexpr int kMostWaits = 2;

const std::string kParts = kOadsPart + kImplementationsPart;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line + "\n");
  return lines;
}

/// A report that differs from the healthy one must say on standard error which parts may be
/// wrong, or are missing, and one that lacks objects must not claim to hold them all.
void expect_true_to(const Outcome& outcome, const std::string& healthy) {
  EXPECT_EQ(outcome.status, 0);
  if (outcome.out == healthy) return;
  EXPECT_THAT(outcome.err, testing::AnyOf(HasSubstr("may be wrong"),
                                          HasSubstr(" in the report: the run ended before ")))
      << outcome.out;
}

/// The healthy report of the domain, and how many listings it makes.
std::pair<std::string, int> healthy_run(Agent& agent) {
  const int before = agent.heard("handler");
  const Outcome healthy = domscan({"-d"}, hurried(kSecond));
  EXPECT_EQ(healthy.err, "");
  EXPECT_EQ(healthy.status, 0);
  EXPECT_THAT(healthy.out, StartsWith(agents(5).substr(0, agents(5).find(" 5 "))));
  EXPECT_THAT(healthy.out, EndsWith(kOneOad + kImplementations));
  return {healthy.out, agent.heard("handler") - before};
}

TEST(Unheard, OneLostListingOfTheConnectedAgentLeavesTheReportWhole) {
  FiveHosts domain;
  const auto [healthy, listings] = healthy_run(domain.near);
  EXPECT_GE(listings, 10) << "the run lists several times";
  for (int position = 1; position <= listings; ++position) {
    SCOPED_TRACE("listing " + std::to_string(position) + " of " + std::to_string(listings));
    const int muted = domain.near.heard("muted");
    domain.near.ask("mute-handler " + std::to_string(kQuestionsAWait) + " " +
                    std::to_string(position - 1));
    const Outcome outcome = domscan({"-d"}, hurried(kSecond));
    EXPECT_EQ(domain.near.heard("muted") - muted, kQuestionsAWait) << "the listing was lost";
    EXPECT_EQ(outcome.out, healthy);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.status, 0);
  }
}

TEST(Unheard, OneLostListingOfAPeerCostsOnlyWhatItCouldNotHave) {
  FiveHosts domain;
  const auto [healthy, listings] = healthy_run(domain.second);
  // Silent from its first listing, it is not asked again, and only Savings is missing.
  domain.second.ask("mute-handler 3");
  const Outcome first = domscan({"-d"}, hurried(kSecond));
  EXPECT_THAT(first.out, EndsWith(kOneOad + kPension + kManual + host("127.0.0.1") +
                                  account("Checking") + kDaemon));
  EXPECT_EQ(first.err,
            "domscan: No listing could be had from the agent at 127.0.0.2 (no answer): its "
            "objects are not in the report.\n" +
                kParts);
  for (int position = 2; position <= listings; ++position) {
    SCOPED_TRACE("listing " + std::to_string(position) + " of " + std::to_string(listings));
    domain.second.ask("mute-handler 3 " + std::to_string(position - 1));
    const Outcome outcome = domscan({"-d"}, hurried(kSecond));
    EXPECT_EQ(outcome.out, healthy);
    EXPECT_EQ(outcome.err, "");
  }
}

TEST(Unheard, AConnectedAgentLostForGoodNamesThePartsThatMayBeWrong) {
  FiveHosts domain;
  const int before = domain.near.heard("handler");
  EXPECT_EQ(report({"-do"}, hurried(kSecond)), kOneOad);
  const int oad_listings = domain.near.heard("handler") - before;
  const auto [healthy, listings] = healthy_run(domain.near);
  // Two waits, and then the rest of the run passes it by: every listing fails, and the location
  // service gives way to the agents' names, which fail too.
  const std::tuple<int, std::string, std::string> cases[] = {
      {1,
       "domscan: No listing could be had from the agent at 127.0.0.1 (no answer): no objects of "
       "the domain are in the report.\n",
       kParts},
      {oad_listings + 1,
       "domscan: 3 of " + std::to_string(oad_listings + 3) +
           " listings could not be had from the agent at 127.0.0.1 (no answer): some objects of "
           "the domain may not be in the report.\n",
       kImplementationsPart},
  };
  for (const auto& [position, agent_line, parts] : cases) {
    SCOPED_TRACE("from listing " + std::to_string(position) + " of " + std::to_string(listings));
    domain.near.ask("mute-handler " + std::to_string(kMostWaits * kQuestionsAWait) + " " +
                    std::to_string(position - 1));
    const Outcome outcome = domscan({"-d"}, hurried(kSecond));
    EXPECT_THAT(outcome.err, EndsWith(agent_line + parts));
    expect_true_to(outcome, healthy);
  }
}

TEST(Unheard, ARefusedRequestForTheOtherAgentsIsNamed) {
  FiveHosts domain;
  domain.near.ask("refuse-agents 1");
  const Outcome listed = domscan({"-ad"});
  EXPECT_EQ(listed.out, one_agent("127.0.0.1"));
  EXPECT_EQ(listed.err,
            "domscan: The other agents could not be had from the agent at 127.0.0.1 (it did not "
            "name the other agents): the list of agents may lack some.\n");
  EXPECT_EQ(listed.status, 0);

  // Each listing of the domain begins with that request.
  domain.near.ask("refuse-agents 1000");
  const Outcome whole = domscan({"-d"});
  EXPECT_EQ(whole.out, one_agent("127.0.0.1") + kNoOads + kNoneActivable + kNoneManual);
  EXPECT_THAT(whole.err,
              EndsWith("domscan: No listing could be had from the agent at 127.0.0.1 (it did not "
                       "name the other agents): no objects of the domain are in the report.\n"
                       "domscan: The other agents could not be had from the agent at 127.0.0.1 "
                       "(it did not name the other agents): the list of agents may lack some.\n" +
                       kParts));
  EXPECT_EQ(whole.status, 0);
}

/// Runs the tool, and kills `agent` once it has heard `listings` questions for its handler.
Outcome killing_after(Agent& agent, int listings, const Environment& environment) {
  const int before = agent.heard("handler");
  Process tool({built("bin/domscan"), "-d"}, environment);
  EXPECT_TRUE(agent.hears("handler", before + listings));
  agent.kill();
  return tool.wait();
}

TEST(Unheard, AConnectedAgentKilledInTheRunIsNamed) {
  // The client looks for another agent for a minute of its seconds.
  constexpr Duration kShortSecond{100};
  {
    FiveHosts domain;
    const Outcome outcome = killing_after(domain.near, 3, hurried(kShortSecond));
    EXPECT_THAT(outcome.out, EndsWith("\ndomscan: There are no agents running in your domain.\n"));
    EXPECT_THAT(outcome.err, HasSubstr(" from the agent at 127.0.0.1 ("));
    EXPECT_THAT(outcome.err, HasSubstr(" in the report: the run ended before "));
    EXPECT_EQ(outcome.status, 0);
  }
  // Another agent takes its place.
  Environment environment = hurried(kShortSecond);
  environment.push_back("BEACON_ADDR=127.0.0.2");
  for (const int listings : {1, 2, 9, 11, 12}) {
    SCOPED_TRACE("killed after " + std::to_string(listings) + " listings");
    FiveHosts domain;
    const auto [healthy, _] = healthy_run(domain.near);
    const Outcome outcome = killing_after(domain.near, listings, environment);
    // Killed after the run's last listing, it costs nothing.
    if (outcome.out != healthy) {
      EXPECT_THAT(outcome.err, HasSubstr(" from the agent at 127.0.0.1 ("));
    }
    if (outcome.out.find("OBJECT NAME") != std::string::npos) {
      EXPECT_THAT(outcome.err, Not(HasSubstr("no objects of the domain are in the report")));
    }
    expect_true_to(outcome, healthy);
  }
}

TEST(Unheard, AFlappingAgentCostsAtMostTwoWaits) {
  for (Agent FiveHosts::*flapping : {&FiveHosts::second, &FiveHosts::near}) {
    FiveHosts domain;
    Agent& agent = domain.*flapping;
    const auto [healthy, _] = healthy_run(agent);
    // It drops three of every four questions for its handler.
    agent.ask("flap-handler 1 3");
    const auto start = std::chrono::steady_clock::now();
    const Outcome outcome = domscan({"-d"}, hurried(kSecond));
    const auto spent = std::chrono::steady_clock::now() - start;
    EXPECT_LE(agent.heard("muted"), kMostWaits * kQuestionsAWait)
        << "in " << std::chrono::duration_cast<std::chrono::milliseconds>(spent).count() << " ms";
    expect_true_to(outcome, healthy);
  }
}

TEST(Unheard, APeerKilledInTheRunMayLackAllItsObjects) {
  FiveHosts domain;
  const auto [healthy, listings] = healthy_run(domain.second);
  const Outcome outcome = killing_after(domain.second, 4, hurried(kSecond));
  // The kill may come while the tool reads a listing, and then that listing's reply is cut short.
  EXPECT_THAT(lines_of(outcome.err),
              testing::Contains(testing::MatchesRegex(
                  "domscan: [0-9]+ of [0-9]+ listings could not be had from the agent at "
                  "127\\.0\\.0\\.2 \\((refused|its reply could not be read)\\): some or all of "
                  "its objects may not be in the report\\.\n")));
  expect_true_to(outcome, healthy);
}

TEST(Unheard, AnAgentThatNamesItselfIsAskedOnceAListing) {
  std::pair<std::string, int> plain;
  {
    FiveHosts domain;
    plain = healthy_run(domain.near);
  }
  const auto& [healthy, listings] = plain;
  FiveHosts domain({"127.0.0.1"});
  const auto [same, asked] = healthy_run(domain.near);
  // The report on the agents names it twice, as the agent does.
  EXPECT_EQ(same.substr(same.find(kOneOad)), healthy.substr(healthy.find(kOneOad)));
  EXPECT_EQ(asked, listings);

  domain.near.ask("mute-handler " + std::to_string(kMostWaits * kQuestionsAWait));
  const Outcome outcome = domscan({"-d"}, hurried(kSecond));
  EXPECT_THAT(outcome.err, HasSubstr("domscan: No listing could be had from the agent at "
                                     "127.0.0.1 (no answer): no objects of the domain are in "
                                     "the report.\n"));
  EXPECT_EQ(domain.near.heard("muted"), kMostWaits * kQuestionsAWait);
}

}  // namespace
}  // namespace test
