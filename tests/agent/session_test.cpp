// Staying logged in with an agent that misbehaves, dies and returns.
#include "orblib/base/src/process/scope.h"
#include "tests/agent/client.h"
#include "tests/base/fixtures.h"

namespace test {
namespace {

using testing::ElementsAre;
using testing::EndsWith;

constexpr int kForGood = 1'000'000;

class Session : public Client {
 protected:
  std::optional<Agent> agent{std::in_place};
};

TEST_F(Session, SurvivesLostRepeatedAndGarbledDatagrams) {
  agent->add("a");
  ASSERT_EQ(look_up("b"), -993);
  hurry();
  for (const char* fault : {"drop 2", "repeat 3", "garble 1", "forget"}) {
    agent->ask(fault);
    EXPECT_EQ(look_up("a"), 0) << fault;
    EXPECT_EQ(look_up("b"), -993) << fault;
  }
  EXPECT_GE(agent->heard("login"), 3);
}

TEST_F(Session, ALookUpEndsAtItsTimeLimit) {
  user();
  hurry();
  agent->ask("drop " + std::to_string(kForGood));
  EXPECT_EQ(look_up("a", 1), 3);
  EXPECT_EQ(user().state(), DS_LOGGED_IN);
}

TEST_F(Session, RepliesOfAnotherVersionAnswerNothingAndHurryNothing) {
  agent->add("a");
  ASSERT_EQ(look_up("a"), 0);
  hurry();
  agent->ask("foreign-version " + std::to_string(kForGood));
  // The limit comes before the first time-out.
  EXPECT_EQ(look_up("a", 1), 3);
  EXPECT_EQ(agent->heard("find a"), 2);

  agent->ask("foreign-version 5");
  const int logins = agent->heard("login");
  EXPECT_EQ(look_up("a"), 0);
  EXPECT_EQ(agent->heard("find a"), 2 + 6) << "five unanswered tries, and one after the login";
  EXPECT_EQ(agent->heard("login"), logins + 1);
}

TEST_F(Session, AnswersThatComeTwiceAskForNothingMore) {
  // Each copy left over is stale to the next exchange, which waits on for its own answer.
  constexpr int kListings = 8;
  const std::string forever = std::to_string(kForGood);
  const std::vector<std::string> cases[] = {
      {}, {"repeat 1"}, {"repeat " + forever}, {"late 50", "repeat " + forever}};
  user();
  for (const std::vector<std::string>& faults : cases) {
    for (const std::string& fault : faults) agent->ask(fault);
    const int asked = agent->heard("agents");
    for (int n = 0; n < kListings; ++n) {
      int status = 1;
      const base::Ref others(user().allAgentAddresses(status));
      EXPECT_EQ(status, 0);
    }
    EXPECT_EQ(agent->heard("agents") - asked, kListings) << testing::PrintToString(faults);
    agent->ask("repeat 0");
    agent->ask("late 0");
  }
}

TEST_F(Session, RegistersEverythingAgainWithARestartedAgent) {
  Watcher watcher;
  user().registerProvider(provider("a"));
  user().registerProvider(provider("b"));
  user().trigger(name("c"), watcher);
  agent->kill();
  agent.emplace();

  EXPECT_EQ(look_up("a"), 0);
  EXPECT_THAT(agent->providers(), ElementsAre("a", "b"));
  agent->add("c", 4, "127.0.0.1", 7);
  EXPECT_TRUE(dispatch_until([&] { return watcher.news == "+7"; }));
}

TEST_F(Session, KeepsWhatIsRegisteredWithoutAnAgentUntilOneAppears) {
  user();
  hurry();
  agent->kill();
  EXPECT_THAT(standard_output_of([] { EXPECT_EQ(look_up("a"), -1000); }),
              EndsWith("Corvane: Unable to locate agent. Will try every 15 seconds to locate "
                       "agent\n"));
  EXPECT_EQ(user().state(), DS_RECONNECTING);

  Watcher watcher;
  int status = 0;
  EXPECT_EQ(look_up("a"), -998);
  EXPECT_EQ(user().allNames(status, true), nullptr);
  EXPECT_EQ(status, -998);
  EXPECT_EQ(user().registerProvider(provider("a")), -1000);
  EXPECT_EQ(user().trigger(name("kept"), watcher), -1000);
  EXPECT_EQ(user().trigger(name("dropped"), watcher), -1000);
  EXPECT_EQ(user().removeTrigger(name("dropped"), watcher), -998);

  agent.emplace();
  ASSERT_TRUE(dispatch_until([] { return user().state() == DS_LOGGED_IN; }));
  EXPECT_THAT(agent->providers(), ElementsAre("a"));
  EXPECT_GE(agent->heard("watch kept"), 1);
  EXPECT_EQ(agent->heard("watch dropped"), 0);
}

TEST_F(Session, TheLoginStatusDecidesTheState) {
  const std::string mismatch = "Version mismatch with agent at 127.0.0.1\n";
  const std::tuple<int, DSUserState, int, std::string> cases[] = {
      {-98, DS_LOGGED_IN, 1, ""},
      {-97, DS_CONNECTED, 5, ""},
      {-100, DS_CONNECTED, 5, mismatch + mismatch + mismatch + mismatch + mismatch},
  };
  for (const auto& [status, state, logins, output] : cases) {
    agent.emplace().ask("login-status " + std::to_string(status));
    EXPECT_EQ(standard_output_of(user), output);
    EXPECT_EQ(user().state(), state);
    EXPECT_EQ(agent->heard("login"), logins);
    user().close();
  }
}

TEST_F(Session, AnswersProbesAndLogsInAgainWhenDismissed) {
  user().registerProvider(provider("a"));
  agent->ask("probe");
  agent->ask("dismiss");
  EXPECT_TRUE(dispatch_until([&] { return agent->heard("register a") == 2; }));
  EXPECT_EQ(agent->heard("still-here"), 1);
  EXPECT_EQ(agent->heard("closed"), 1);
}

TEST_F(Session, AsksASilentAgentWhetherItIsAlive) {
  const base::ScopedValue soon(DSUser::_keep_alive_timer, 2);
  hurry();
  user();
  EXPECT_TRUE(dispatch_until([&] { return agent->heard("alive") >= 2; }));
}

TEST_F(Session, NeverHasMoreThanOneTimerAndNoneAfterItsEnd) {
  static struct Counting : dpDispatcher {
    void startTimer(long, long, dpIOHandler*) override { ++timers; }
    void stopTimer(dpIOHandler*) override { --timers; }
    int timers = 0;
  } dispatcher;
  dpDispatcher::instance(&dispatcher);
  const base::ScopeExit restore([] { dpDispatcher::instance(nullptr); });

  for (int i = 0; i < 3; ++i) user().switchAgent(agent_port());
  EXPECT_EQ(dispatcher.timers, 1);
  user().registerProvider(provider("a"));
  user().removeProvider(provider("a"));
  EXPECT_EQ(dispatcher.timers, 0);
  user().registerProvider(provider("a"));
  EXPECT_EQ(dispatcher.timers, 1);
  DSUser::shutdown();
  EXPECT_EQ(dispatcher.timers, 0);
}

}  // namespace
}  // namespace test
