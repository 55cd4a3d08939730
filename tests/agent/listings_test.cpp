#include <bit>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <tuple>

#include "tests/agent/client.h"

namespace test {
namespace {

/// A set of names with nothing clever about it: each finds its slot step by step.
class PlainSet {
 public:
  explicit PlainSet(std::size_t request) : _slots(2 * std::bit_ceil(request)) {}

  void add(const std::string& text) {
    const std::uint32_t product = base::Ref(name(text.c_str()))->hash() * 0x9E3779B9U;
    std::size_t i = product >> (32 - std::countr_zero(_slots.size()));
    for (; !_slots[i].empty(); i = (i - 1) % _slots.size()) {
      if (_slots[i] == text) return;
    }
    _slots[i] = text;
    if (++_size == _slots.size()) *this = rebuilt(2 * _size);
  }

  void add_all(const PlainSet& other) {
    for (const std::string& text : other.texts()) add(text);
  }

  PlainSet copy() const { return rebuilt(_size); }

  std::vector<std::string> texts() const {
    std::vector<std::string> occupied = _slots;
    std::erase(occupied, "");
    return occupied;
  }

 private:
  PlainSet rebuilt(std::size_t request) const {
    PlainSet result(request);
    result.add_all(*this);
    return result;
  }

  std::vector<std::string> _slots;
  std::size_t _size = 0;
};

class Listings : public Client {
 protected:
  /// The number of names; the status when there is no set.
  static int names(bool all) {
    int status = 1;
    const base::Ref listing(user().allNames(status, all));
    if (!listing) return status;
    EXPECT_EQ(status, 0);
    return static_cast<int>(listing->size());
  }

  Agent near{"127.0.0.1", {"127.0.0.2", "127.0.0.3"}};
  Agent second{"127.0.0.2"};
  Agent third{"127.0.0.3"};
};

TEST_F(Listings, MergeWhatEveryAgentHolds) {
  constexpr int kEach = 700;
  int port = 0;
  for (Agent* agent : {&near, &second, &third}) {
    agent->add("shared", 4, "127.0.0.1", ++port);
    for (int i = 0; i < kEach; ++i) agent->add(std::to_string(port) + "-" + std::to_string(i));
  }
  EXPECT_EQ(names(false), kEach + 1);
  EXPECT_EQ(names(true), 3 * kEach + 1);
  int status = 1;
  EXPECT_EQ(base::Ref(user().allProviders(name("shared"), status, true))->size(), 3U);
}

TEST_F(Listings, KeepTheOrderOfPlainAddingAtAnySize) {
  // The first agent's names arrive in 2,048 slots, which those of the others fill and outgrow.
  constexpr int kEach = 1000;
  constexpr int kShared = 100;
  int first = 0;
  const auto listing_of = [&first](Agent& agent) {
    std::set<std::string> texts;
    for (int i = first; i < first + kEach; ++i) texts.insert("account" + std::to_string(i * 7919));
    first += kEach - kShared;
    PlainSet held(kEach);
    for (const std::string& text : texts) {
      agent.add(text);
      held.add(text);
    }
    // Once read from the stream, and once copied out of the reply.
    return held.copy().copy();
  };
  PlainSet expected = listing_of(near);
  const std::map<std::string, PlainSet> parts{{"127.0.0.2", listing_of(second)},
                                              {"127.0.0.3", listing_of(third)}};
  int status = 1;
  const base::Ref others(user().allAgentAddresses(status));
  for (const DSResource& agent : *others) {
    expected.add_all(parts.at(static_cast<const DSAddr&>(agent).ntoa()));
  }

  const base::Ref merged(user().allNames(status, true));
  std::vector<std::string> texts;
  for (const DSResource& name : *merged)
    texts.emplace_back(static_cast<const DSName&>(name).text());
  EXPECT_EQ(merged->size(), 3U * kEach - 2 * kShared);
  EXPECT_EQ(merged->capacity(), 8192U);
  EXPECT_EQ(texts, expected.texts());
}

TEST_F(Listings, AreSpoiltOnlyByTheConnectedAgent) {
  near.add("a");
  second.ask("stop-listings");
  third.kill();
  EXPECT_EQ(names(true), 1);
  near.ask("stop-listings");
  EXPECT_EQ(names(true), -999);
}

TEST_F(Listings, CountWhatTheyCouldNotHaveFromEachAgentAndWhy) {
  near.add("a");
  second.ask("garble 1");
  third.kill();
  EXPECT_EQ(names(true), 1);
  // The agent whose answer was spoilt is asked again, and the one that refused is not.
  second.ask("stop-listings");
  EXPECT_EQ(names(true), 1);
  near.ask("stop-listings");
  EXPECT_EQ(names(true), -999);

  using Tally = std::tuple<int, int, base::Unheard>;
  std::map<std::string, Tally> tallies;
  for (const base::AgentTally& tally : user().unheard_agents()) {
    tallies[tally.agent.ntoa()] = {tally.asked, tally.missed, tally.why};
  }
  EXPECT_EQ(tallies, (std::map<std::string, Tally>{
                         {"127.0.0.1", {3, 1, base::Unheard::kNoConnection}},
                         {"127.0.0.2", {2, 2, base::Unheard::kUnreadable}},
                         {"127.0.0.3", {2, 2, base::Unheard::kRefused}},
                     }));
}

TEST_F(Listings, PassBySilentHandlersForAWhile) {
  near.add("a");
  second.ask("mute-handler");
  third.ask("hold-listings");
  hurry();
  for (int run = 1; run <= 2; ++run) {
    if (run == 2) std::this_thread::sleep_for(kHurriedSecond * (DSUser::kSilencePatience + 1));
    EXPECT_EQ(names(true), 1);
    EXPECT_EQ(names(true), 1);
    EXPECT_EQ(second.heard("handler"), 3 * run) << "three questions, once in a while";
    EXPECT_EQ(third.heard("names"), run);
  }
  // The connected agent fails every listing while it is silent: the first asks it twice, and the
  // rest pass it by.
  near.ask("hold-listings");
  const int asked = near.heard("names");
  for (int listing = 1; listing <= 3; ++listing) EXPECT_EQ(names(false), -999) << listing;
  EXPECT_EQ(near.heard("names"), asked + base::SilentAgents::kMostSilences);
}

TEST_F(Listings, AskTheConnectedAgentAgainAtOnceAfterABlip) {
  near.add("a");
  second.add("b");
  hurry();
  near.ask("mute-handler 3");
  EXPECT_EQ(names(true), 2) << "the listing that the blip falls in asks again";
  EXPECT_EQ(near.heard("handler"), 3 + 1);
  EXPECT_TRUE(user().unheard_agents().empty());

  // A second blip while the first is remembered is the last wait: that listing is lost, and the
  // next passes the agent by.
  near.ask("mute-handler 3");
  EXPECT_EQ(names(true), -999);
  EXPECT_EQ(names(true), -999);
  EXPECT_EQ(near.heard("handler"), 2 * 3 + 1);
  const std::vector<base::AgentTally> unheard = user().unheard_agents();
  ASSERT_EQ(unheard.size(), 1U);
  EXPECT_STREQ(unheard[0].agent.ntoa(), "127.0.0.1");
  EXPECT_EQ(unheard[0].asked, 3);
  EXPECT_EQ(unheard[0].missed, 2);
  EXPECT_EQ(unheard[0].why, base::Unheard::kNoAnswer);
  EXPECT_TRUE(unheard[0].connected);
}

TEST_F(Listings, AreNotCutWhileTheyKeepComing) {
  for (int i = 0; i < 100; ++i) near.add("name" + std::to_string(i));
  hurry();
  // Each pause is shorter than the silence that ends a listing, and all of them longer.
  near.ask("trickle-listings " + std::to_string(kHurriedSecond.count() * 3));
  EXPECT_EQ(names(false), 100);
}

TEST_F(Listings, TakeTheHandlersAddressOnlyFromTheAgentAsked) {
  near.add("a");
  second.add("b");
  third.add("c");
  // A stranger on another host, and one on the agent's own host at another port.
  near.ask("impostor 127.0.0.9 forged-near");
  second.ask("impostor 127.0.0.2 forged-second");
  int status = 1;
  const base::Ref merged(user().allNames(status, true));
  std::set<std::string> texts;
  for (const DSResource& name : *merged) texts.insert(static_cast<const DSName&>(name).text());
  EXPECT_EQ(texts, (std::set<std::string>{"a", "b", "c"}));
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace test
