#include "tests/agent/client.h"

namespace test {
namespace {

class Triggers : public Client {
 protected:
  Agent agent{"127.0.0.1", {"127.0.0.2"}};
  Watcher first;
  Watcher second;
};

TEST_F(Triggers, TellEachHandlerOnceOfProvidersThatComeAndGo) {
  agent.add("a", 4, "127.0.0.1", 1);
  user().trigger(name("a"), first);
  EXPECT_EQ(first.news, "+1");

  for (Watcher* watcher : {&first, &second, &second}) user().trigger(name("b"), *watcher);
  agent.add("b", 4, "127.0.0.1", 2);
  agent.ask("remove b 4 127.0.0.1 2");
  EXPECT_TRUE(dispatch_until([&] { return second.news.ends_with("-2"); }));
  EXPECT_EQ(first.news, "+1+2-2");
  EXPECT_EQ(second.news, "+2-2");
}

TEST_F(Triggers, AndLookUpsReachAcrossTheDomain) {
  Agent far("127.0.0.2", {"127.0.0.1"});
  user().trigger(name("a"), first);
  far.add("a");
  EXPECT_TRUE(dispatch_until([&] { return first.news == "+1"; }));
  EXPECT_EQ(look_up("a"), 0);
  EXPECT_EQ(look_up("b"), -993);
}

TEST_F(Triggers, AHandlerThatWasRemovedMeanwhileIsNotCalled) {
  for (Watcher* watcher : {&first, &second}) {
    user().trigger(name("a"), *watcher);
    watcher->then = [this] {
      EXPECT_EQ(user().removeTrigger(name("a"), first), 0);
      EXPECT_EQ(user().removeTrigger(name("a"), second), 0);
    };
  }
  agent.add("a");
  EXPECT_TRUE(dispatch_until([&] { return agent.heard("unwatch a") >= 1; }));
  EXPECT_EQ(first.news + second.news, "+1");
}

TEST_F(Triggers, TheAgentIsToldOnlyWhenTheLastHandlerOfANameGoes) {
  for (Watcher* watcher : {&first, &second}) user().trigger(name("a"), *watcher);
  EXPECT_EQ(user().removeTrigger(name("a"), first), 0);
  agent.add("a");
  EXPECT_TRUE(dispatch_until([&] { return second.news == "+1"; }));
  EXPECT_EQ(first.news, "");
  EXPECT_EQ(agent.heard("unwatch a"), 0);

  EXPECT_EQ(user().removeTrigger(name("a"), second), 0);
  EXPECT_EQ(agent.heard("unwatch a"), 1);
}

TEST_F(Triggers, ARemovalThatMeetsAnExchangeKeepsTheTriggerForAnotherTry) {
  user().trigger(name("a"), first);
  user().trigger(name("b"), second);
  first.then = [this] { EXPECT_EQ(user().removeTrigger(name("b"), second), -997); };
  agent.add("a");
  EXPECT_EQ(look_up("a"), 0);
  EXPECT_EQ(first.news, "+1");
  EXPECT_EQ(agent.heard("unwatch b"), 0);

  agent.add("b", 4, "127.0.0.1", 2);
  EXPECT_TRUE(dispatch_until([&] { return second.news == "+2"; }));
  EXPECT_EQ(user().removeTrigger(name("b"), second), 0);
  EXPECT_EQ(agent.heard("unwatch b"), 1);
}

TEST_F(Triggers, AHandlerInsideAnExchangeIsRefusedRequestsButMayShutDown) {
  for (Watcher* watcher : {&first, &second}) {
    user().trigger(name("a"), *watcher);
    watcher->then = [] {
      EXPECT_EQ(look_up("b"), -997);
      EXPECT_EQ(user().registerProvider(provider("b")), -997);
      DSUser::shutdown();
    };
  }
  agent.add("a");
  EXPECT_EQ(look_up("a"), -1000);
  EXPECT_EQ(first.news + second.news, "+1");
  EXPECT_TRUE(agent.hears("close"));
}

}  // namespace
}  // namespace test
