#include <functional>

#include "tests/locservice/fixture.h"

namespace location {
namespace {

using probe::serve_until;
using testing::ElementsAre;

class Listener : public _sk_ObjLocation::_sk_TriggerHandler {
 public:
  void impl_is_ready(const Desc& desc) override { note("up ", desc); }
  void impl_is_down(const Desc& desc) override { note("down ", desc); }

  void await(std::size_t count) const {
    serve_until([&] { return news.size() >= count; });
  }

  Lines news;
  std::function<void()> reaction = [] {};

 private:
  void note(const char* event, const Desc& desc) {
    reaction();
    news.push_back(event + summary(desc));
  }
};

std::string news(const char* event, const char* name) {
  return event + (" " + kAccount) + " " + name + " manual at 127.0.0.1";
}

class Triggers : public testing::Test {
 protected:
  void await_agent(const std::string& event, int times = 1) {
    serve_until([&] { return agent.heard(event) >= times; });
  }

  /// Lets an object come up, whose server answers.
  void bring_up(const char* name) { announce(agent, kAccount, name, server.port()); }

  Listener* new_listener() { return listeners.emplace_back(new Listener); }

  test::Agent agent;
  const wire::ScriptedServer server{answering(false)};
  const TriggerDesc accounts{kAccount.c_str(), "", ""};
  std::vector<idl::Holder<Listener>> listeners;
};

TEST_F(Triggers, TellAThirdProcessOfAServerThatComesAndGoes) {
  const FarService service;
  Listener* const listener = new_listener();
  const TriggerDesc savings{kAccount.c_str(), "Savings", "127.0.0.1"};
  service->reg_trigger(savings, listener);
  await_agent("watch 127.0.0.1_" + kAccount + "_Savings");

  test::Process bank({test::built("bin/bank_server"), "-OAipaddr", "127.0.0.1", "-ORBagentaddr",
                      "127.0.0.1", "Checking", "Savings"});
  listener->await(1);
  bank.stop();
  listener->await(2);
  EXPECT_THAT(listener->news, ElementsAre(news("up", "Savings"), news("down", "Savings")));

  EXPECT_EQ(failure_of([&] { service->unreg_trigger(accounts, listener); }), FAIL_NO_SUCH_TRIGGER);
  EXPECT_EQ(failure_of([&] { service->unreg_trigger(savings, new_listener()); }),
            FAIL_NO_SUCH_TRIGGER);
  service->unreg_trigger(savings, listener);
  await_agent("unwatch");

  EXPECT_THROW(service->reg_trigger(savings, nullptr), CORBA_BAD_PARAM);
  EXPECT_THROW(service->unreg_trigger(savings, nullptr), CORBA_BAD_PARAM);
}

TEST_F(Triggers, CanBeRemovedFromInsideTheirCallback) {
  FarService service;
  Listener* const listener = new_listener();
  int removals = 0;
  listener->reaction = [&] {
    EXPECT_NO_THROW(service->unreg_trigger(accounts, listener));
    // Further requests give the service's timers every chance to fire.
    for (int i = 0; i < 3; ++i) service->willRefreshOADs();
    EXPECT_EQ(agent.heard("unwatch"), removals);
    // A handler that was deleted meanwhile would now be used.
    throw CORBA_NO_PERMISSION();
  };

  service->reg_trigger(accounts, listener);
  await_agent("watch");
  bring_up("Checking");
  await_agent("unwatch", 1);
  ++removals;

  // This time the notification is the agent's answer to the registration itself.
  service->reg_trigger(accounts, listener);
  await_agent("unwatch", 2);
  EXPECT_TRUE(service->willRefreshOADs());
  EXPECT_EQ(service.process.stop().status, 0);
}

TEST_F(Triggers, TakeEffectInTheNextCycleAndGoOneByOne) {
  const Agent_var service = local_service();
  Listener* const listener = new_listener();
  const auto remove = [&] {
    return failure_of([&] { service->unreg_trigger(accounts, listener); });
  };

  service->reg_trigger(accounts, listener);
  service->reg_trigger(accounts, listener);
  EXPECT_EQ(remove(), FAIL_NO_SUCH_TRIGGER);
  await_agent("watch " + kAccount, 2);
  bring_up("Checking");
  listener->await(2);

  EXPECT_EQ(remove(), std::nullopt);
  EXPECT_EQ(remove(), std::nullopt);
  EXPECT_EQ(remove(), FAIL_NO_SUCH_TRIGGER);
  EXPECT_EQ(agent.heard("unwatch"), 0);
  await_agent("unwatch " + kAccount);
  EXPECT_EQ(listener->_ref_count(), 1u);
  EXPECT_EQ(agent.heard("unwatch"), 1);
}

TEST_F(Triggers, OfOneDescriptionTheOneLeftIsStillTold) {
  const Agent_var service = local_service();
  Listener* const gone = new_listener();
  Listener* const left = new_listener();
  for (Listener* listener : {gone, left}) service->reg_trigger(accounts, listener);
  await_agent("watch " + kAccount, 2);
  service->unreg_trigger(accounts, gone);
  serve_until([&] { return gone->_ref_count() == 1; });

  bring_up("Checking");
  left->await(1);
  EXPECT_THAT(left->news, ElementsAre(news("up", "Checking")));
  EXPECT_THAT(gone->news, ElementsAre());
  EXPECT_EQ(agent.heard("unwatch"), 0);
}

TEST_F(Triggers, ARemovalThatMeetsABusyAgentClientReachesTheAgentLater) {
  const Agent_var service = local_service();
  Listener* const listener = new_listener();
  const TriggerDesc clocks{"IDL:Clock:1.0", "", ""};
  for (const TriggerDesc* desc : {&accounts, &clocks}) service->reg_trigger(*desc, listener);
  await_agent("watch IDL:Clock:1.0");

  // The removal falls due inside the listing's exchange, in the probe of the notification.
  bring_up("Checking");
  service->unreg_trigger(clocks, listener);
  CORBA::release(service->all_agent_locations());
  ASSERT_EQ(listener->news.size(), 1u);
  EXPECT_EQ(agent.heard("unwatch IDL:Clock:1.0"), 0);
  await_agent("unwatch IDL:Clock:1.0");
}

TEST_F(Triggers, AreLostByACallbackThatFails) {
  const Agent_var service = local_service();
  int calls = 0;
  Listener* const listener = new_listener();
  const std::function<void()> failures[] = {[] { throw CORBA_COMM_FAILURE(); },
                                            [] { throw std::runtime_error("local"); }};
  bring_up("Checking");
  for (const auto& failure : failures) {
    listener->reaction = failure;
    service->reg_trigger(accounts, listener);
    await_agent("unwatch", ++calls);
  }

  listener->reaction = [&] {
    listener->reaction = [] {};
    throw CORBA_BAD_OPERATION();
  };
  service->reg_trigger(accounts, listener);
  await_agent("watch", 3);
  bring_up("Savings");
  listener->await(1);
  EXPECT_THAT(listener->news, ElementsAre(news("up", "Savings")));
}

TEST_F(Triggers, OutliveNotificationsWithoutALiveObject) {
  const Agent_var service = local_service();
  Listener* const listener = new_listener();
  service->reg_trigger(accounts, listener);
  await_agent("watch");

  const std::string without_iiop = "IOR:000000000000000100000000000000010000006300000000";
  for (const std::string& bad : Lines{"", "IOR:", "text", without_iiop}) {
    const std::string provider = kAccount + " 4 127.0.0.1 1 " + bad;
    agent.ask("add " + provider);
    agent.ask("remove " + provider);
  }
  await_agent("ack", 8);
  const int suspects = agent.heard("suspect");

  const wire::ScriptedServer denying(answering(true));
  announce(agent, kAccount, "Closed", denying.port());
  await_agent("suspect", suspects + 1);
  bring_up("Checking");
  listener->await(1);
  EXPECT_THAT(listener->news, ElementsAre(news("up", "Checking")));
}

TEST_F(Triggers, AreRegisteredOnceTheAgentClientIsFreeAgain) {
  const Agent_var service = local_service();
  Listener* const listener = new_listener();
  service->reg_trigger(accounts, listener);
  await_agent("watch");

  // The notification is served inside the listing's exchange, and its probe runs the dispatcher.
  bring_up("Checking");
  const TriggerDesc clocks{"IDL:Clock:1.0", "", ""};
  service->reg_trigger(clocks, listener);
  CORBA::release(service->all_agent_locations());
  ASSERT_EQ(listener->news.size(), 1u);
  EXPECT_EQ(agent.heard("watch IDL:Clock:1.0"), 0);
  await_agent("watch IDL:Clock:1.0");
}

}  // namespace
}  // namespace location
