// What the tool says when the agent that it is logged in to is lost in a run: with another agent to
// turn to, inside one of the last listings; and with none, after each part of the report. Every
// object that the report lacks must be covered by a line on standard error, and the lines must
// count and say what was seen.
#include <map>
#include <regex>
#include <sstream>

#include "tests/system/domain.h"

namespace test {
namespace {

using testing::EndsWith;
using testing::StartsWith;

/// A second of the agent client lasts so long here: the session's resend and the search for an
/// agent take a minute or two of its seconds.
constexpr Duration kSecond{100};
/// The last listings in which the connected agent is lost.
constexpr int kLastListings = 3;

const std::string kOadsNotMade =
    "domscan: The list of OADs is not in the report: the run ended before it was made.\n";
const std::string kImplementationsNotMade =
    "domscan: The lists of implementations are not in the report: the run ended before they "
    "were made.\n";

/// An object of the report: the host that it is listed under, and what is listed.
using Object = std::pair<std::string, std::string>;

/// The daemons and the implementations of a report, each with the heading that it is listed under,
/// and how often each is listed.
std::map<Object, int> objects_in(const std::string& report) {
  std::map<Object, int> objects;
  std::string heading, host, id;
  std::istringstream in(report);
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("domscan: ")) {
      heading = line;
    } else if (line.starts_with("\tHOST: ")) {
      host = line.substr(line.find(' ') + 1);
      if (heading.ends_with(" OADs in your domain")) ++objects[{host, heading}];
    } else if (line.starts_with("\t\tREPOSITORY ID: ")) {
      id = line;
    } else if (line.starts_with("\t\t\t")) {
      ++objects[{host, heading + id + line}];
    }
  }
  return objects;
}

/// Whether standard error says that the objects of the agent at `agent` may be missing.
bool covered(const std::string& errors, const std::string& agent) {
  const std::regex own("domscan: .* from the agent at " +
                       std::regex_replace(agent, std::regex("\\."), "\\.") +
                       " \\(.*\\): (its objects are not|some or all of its objects may not be) "
                       "in the report\\.\n");
  const std::regex domain(
      "domscan: .* from the agent at .* \\(.*\\): (no objects of the domain are|some objects "
      "of the domain may not be) in the report\\.\n");
  std::istringstream in(errors);
  for (std::string line; std::getline(in, line);) {
    line += "\n";
    if (std::regex_match(line, own) || std::regex_match(line, domain)) return true;
  }
  return false;
}

/// Each object of the healthy report that `outcome` lacks is on the host of the agent that holds
/// it, and must be covered.
void expect_every_missing_object_covered(const std::string& healthy, const Outcome& outcome) {
  std::map<Object, int> listed = objects_in(outcome.out);
  for (const auto& [object, times] : objects_in(healthy)) {
    if (listed[object] >= times) continue;
    EXPECT_TRUE(covered(outcome.err, object.first))
        << "missing in silence: " << object.second << " on " << object.first << "\n"
        << outcome.err;
  }
}

/// How many listings could not be had from the agent at 127.0.0.1, of how many, and why; nothing
/// when no line says.
std::optional<std::tuple<int, int, std::string>> tally_of_near(const std::string& errors) {
  const std::regex some(
      "domscan: ([0-9]+) of ([0-9]+) listings could not be had from the agent at "
      "127\\.0\\.0\\.1 \\(([^)]*)\\): .*");
  std::smatch match;
  if (std::regex_search(errors, match, some)) {
    return std::tuple(std::stoi(match[1]), std::stoi(match[2]), match[3].str());
  }
  return std::nullopt;
}

/// The healthy report of the domain, how many listings it makes, and how many requests for the
/// other agents the connected agent hears in it.
struct Healthy {
  std::string report;
  int listings;
  int requests;
};

Healthy healthy_run(const Command& words) {
  FiveHosts domain;
  const int asked = domain.near.heard("agents"), listed = domain.near.heard("handler");
  const Outcome healthy = domscan(words, hurried(kSecond));
  EXPECT_EQ(healthy.err, "");
  EXPECT_EQ(healthy.status, 0);
  return {healthy.out, domain.near.heard("handler") - listed, domain.near.heard("agents") - asked};
}

TEST(LostAgent, AFailoverInOneOfTheLastListingsIsCountedAndCoversWhatItLost) {
  // With the agents' own names, the last listing is of them.
  const Command words = {"-db"};
  const Healthy healthy = healthy_run(words);
  ASSERT_GE(healthy.listings, kLastListings);
  Environment environment = hurried(kSecond);
  environment.push_back("BEACON_ADDR=127.0.0.2");
  // How many listings from the end it is lost in, and whether the agent at 127.0.0.2, which takes
  // over, names it among its own others.
  std::vector<std::pair<int, bool>> cases{{0, false}};
  for (int from_end = 0; from_end < kLastListings; ++from_end) cases.emplace_back(from_end, true);
  for (const auto& [from_end, named] : cases) {
    SCOPED_TRACE("lost in listing " + std::to_string(healthy.listings - from_end) + " of " +
                 std::to_string(healthy.listings) + (named ? "" : ", and not named"));
    FiveHosts domain({}, named);
    // It dies on the request for the others with which the listing begins.
    domain.near.ask("vanish-at agents " +
                    std::to_string(domain.near.heard("agents") + healthy.requests - from_end));
    const Outcome outcome = domscan(words, environment);
    EXPECT_EQ(outcome.status, 0);
    expect_every_missing_object_covered(healthy.report, outcome);
    // Every listing from the one in which it was lost lacked it.
    EXPECT_EQ(tally_of_near(outcome.err),
              std::tuple(from_end + 1, healthy.listings, std::string("refused")))
        << outcome.err;
  }
}

/// The line that ends the report of a run whose agent was lost for good.
const std::string kNoAgents = "\ndomscan: There are no agents running in your domain.\n";
const std::string kNone = "no objects of the domain are in the report";
const std::string kSome = "some objects of the domain may not be in the report";

std::string near_line(const std::string& count, const std::string& why,
                      const std::string& consequence) {
  return "domscan: " + count + " from the agent at 127.0.0.1 (" + why + "): " + consequence + ".\n";
}

/// The domain's report on its agents, and how many listings the report on the daemons makes.
std::pair<std::string, int> before_the_loss() {
  const Healthy healthy = healthy_run({"-d"});
  return {healthy.report.substr(0, healthy.report.find(kOneOad)), healthy_run({"-do"}).listings};
}

/// Runs the tool while the connected agent ends `how` ("vanish-at" or "freeze-at") at the run's
/// `request`-th request for the other agents, the first being that of the report on the agents,
/// with no other agent to turn to. Checks that the report holds `made`, then the line that says
/// that there are no agents, and that standard error ends with `ending`.
void expect_lost_for_good(const std::string& how, int request, const std::string& made,
                          const std::string& ending) {
  SCOPED_TRACE(how + " request " + std::to_string(request));
  FiveHosts domain;
  domain.near.ask(how + " agents " + std::to_string(domain.near.heard("agents") + request));
  const Outcome outcome = domscan({"-d"}, hurried(kSecond));
  EXPECT_EQ(outcome.status, 0);
  EXPECT_THAT(outcome.out, StartsWith(made));
  EXPECT_THAT(outcome.out, EndsWith(kNoAgents));
  EXPECT_THAT(outcome.err, EndsWith(ending));
}

TEST(LostAgent, TheConnectedAgentKilledForGoodNamesEveryPartNotMade) {
  const auto [agents, oad_listings] = before_the_loss();
  // Before the daemons, after the first of their listings, and after them.
  const std::tuple<int, std::string, std::string> cases[] = {
      {2, agents,
       near_line("No listing could be had", "refused", kNone) + kOadsNotMade +
           kImplementationsNotMade},
      {3, agents,
       near_line("1 of 2 listings could not be had", "refused", kNone) + kOadsNotMade +
           kImplementationsNotMade},
      {oad_listings + 2, agents + kOneOad,
       near_line("1 of " + std::to_string(oad_listings + 1) + " listings could not be had",
                 "refused", kSome) +
           kImplementationsNotMade},
  };
  for (const auto& [request, made, ending] : cases) {
    expect_lost_for_good("vanish-at", request, made, ending);
  }
}

TEST(LostAgent, TheConnectedAgentStoppedForGoodGaveNoAnswer) {
  const auto [agents, oad_listings] = before_the_loss();
  expect_lost_for_good(
      "freeze-at", oad_listings + 2, agents + kOneOad,
      near_line("1 of " + std::to_string(oad_listings + 1) + " listings could not be had",
                "no answer", kSome) +
          kImplementationsNotMade);
}

}  // namespace
}  // namespace test
