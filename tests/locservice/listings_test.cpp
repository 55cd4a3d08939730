#include "tests/locservice/fixture.h"

namespace location {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

constexpr std::uint16_t kOadPort = 7;

std::string account(const std::string& rest) { return kAccount + " " + rest; }

TEST(Listings, AreAllServedToASecondProcess) {
  test::Agent near("127.0.0.1", {"127.0.0.2"});
  test::Agent far("127.0.0.2", {"127.0.0.1"});
  announce(near, kAccount, "Checking", 1);
  announce(far, kAccount, "Checking", 2);
  announce(far, kAccount, "Pension", 3, DS_SVC_OAD);
  announce(far, "IDL:Clock:1.0", "Noon");
  const FarService service;

  EXPECT_THAT(lines_of(service->all_agent_locations()),
              ElementsAre(std::string(DSAddr(0, "127.0.0.1").hostName()),
                          std::string(DSAddr(0, "127.0.0.2").hostName())));
  const Lines ids = lines_of(service->all_repository_ids());
  ASSERT_THAT(ids, UnorderedElementsAre(kAccount, "IDL:Clock:1.0"));

  const Lines accounts = lines_of(service->all_instances_descs(kAccount.c_str()));
  ASSERT_EQ(accounts.size(), 3u);
  EXPECT_EQ(accounts.back(), account("Pension activable at 127.0.0.2"));
  EXPECT_THAT(lines_of(service->all_replica_descs(kAccount.c_str(), "Checking")),
              UnorderedElementsAre(account("Checking manual at 127.0.0.1"),
                                   account("Checking manual at 127.0.0.2")));
  EXPECT_EQ(lines_of(service->all_replica_descs(kAccount.c_str(), "")), accounts);
  EXPECT_THAT(lines_of(service->all_instances(kAccount.c_str())),
              UnorderedElementsAre("Checking", "Checking", "Pension"));
  EXPECT_THAT(lines_of(service->all_replica(kAccount.c_str(), "Pension")), ElementsAre("Pension"));
  EXPECT_THAT(lines_of(service->all_instances("IDL:Nobody:1.0")), IsEmpty());

  const DescSeqSeq_var descs = service->all_available_descs();
  const ObjSeqSeq_var objects = service->all_available();
  ASSERT_EQ(descs->length(), ids.size());
  ASSERT_EQ(objects->length(), ids.size());
  for (CORBA::ULong i = 0; i < ids.size(); ++i) {
    EXPECT_EQ(summary(descs[i]), lines_of(service->all_instances_descs(ids[i].c_str())));
    EXPECT_EQ(summary(objects[i]), lines_of(service->all_instances(ids[i].c_str())));
  }

  EXPECT_TRUE(service->willRefreshOADs());
  service->willRefreshOADs(false);
  EXPECT_FALSE(service->willRefreshOADs());
  EXPECT_EQ(failure_of([&] { service->all_instances(""); }), FAIL_BAD_REPOSITORY_ID);
}

TEST(Listings, NameAnObjectByTheKindOfItsKey) {
  test::Agent agent;
  const Agent_var service = local_service();
  const test::Bytes service_key =
      wire::encapsulation(kBig).raw(test::bytes_of("KWF")).u32(4).string("Vaults").u32(0).bytes();
  const std::pair<test::Bytes, std::string> cases[] = {
      {wire::persistent_key(kBig, "IDL:Derived:1.0", "one"), "asked0 one"},
      {service_key, "Activation Service Vaults"},
      {wire::transient_key(kBig, kAccount, 1, 2), " "},
      {test::bytes_of("foreign"), " "},
  };
  int number = 0;
  for (const auto& [key, expected] : cases) {
    const std::string id = "asked" + std::to_string(number++);
    agent.add(id, DS_SVC_PROVIDER, "127.0.0.1", 1, wire::to_ior_string({kAccount, "h", 1, key}));
    EXPECT_THAT(lines_of(service->all_instances_descs(id.c_str())),
                ElementsAre(expected + " manual at 127.0.0.1"));
  }
}

TEST(Listings, CountWhatLiesAtADaemonsAddressAsActivable) {
  test::Agent agent;
  announce(agent, kOadId, "oad", kOadPort);
  announce(agent, kAccount, "Pension", kOadPort);
  announce(agent, kAccount, "Checking", kOadPort + 1);
  const Agent_var service = local_service();
  const auto pension = [&] {
    return lines_of(service->all_replica_descs(kAccount.c_str(), "Pension")).at(0);
  };

  service->willRefreshOADs(false);
  EXPECT_THAT(pension(), HasSubstr("manual")) << "the daemons were never looked for";

  service->willRefreshOADs(true);
  EXPECT_THAT(lines_of(service->all_instances_descs(kAccount.c_str())),
              ElementsAre(account("Checking manual at 127.0.0.1"),
                          account("Pension activable at 127.0.0.1")));
  EXPECT_THAT(lines_of(service->all_instances_descs(kOadId.c_str())),
              ElementsAre(kOadId + " oad manual at 127.0.0.1"));

  const int searches = agent.heard("list Activation::OAD");
  CORBA::release(service->all_available_descs());
  EXPECT_EQ(agent.heard("list Activation::OAD"), searches + 1);
  EXPECT_TRUE(service->willRefreshOADs());

  agent.ask("remove " + kOadId + " 4 127.0.0.1 7 " + ior_of(kOadId, "oad", kOadPort));
  service->willRefreshOADs(false);
  EXPECT_THAT(pension(), HasSubstr("activable")) << "the last answer stays";
  service->willRefreshOADs(true);
  EXPECT_THAT(pension(), HasSubstr("manual"));
}

TEST(Listings, LeaveOutBadRegistrations) {
  test::Agent agent;
  const wire::ScriptedServer server(answering(false));
  announce(agent, kAccount, "Checking", server.port());
  const std::string nil = "IOR:00000000000000010000000000000000";
  for (const std::string& bad : Lines{"", "IOR:", "IOR:0", "IOR:00000000ffffffff", "text", nil}) {
    agent.add(kAccount, DS_SVC_PROVIDER, "127.0.0.1", 1, bad);
    agent.add("bad" + bad, DS_SVC_PROVIDER, "127.0.0.1", 1, bad);
    agent.add(kOadId, DS_SVC_PROVIDER, "127.0.0.1", server.port(), bad);
  }
  const Agent_var service = local_service();

  for (const bool verify : {false, true}) {
    LocateInitializer::_instance._verify = verify;
    LocateInitializer::_instance._timeout = 4294967295;
    EXPECT_THAT(lines_of(service->all_repository_ids()), ElementsAre(kAccount));
    EXPECT_THAT(lines_of(service->all_instances(kAccount.c_str())), ElementsAre("Checking"));
    EXPECT_THAT(lines_of(service->all_instances_descs(kAccount.c_str())),
                ElementsAre(account("Checking manual at 127.0.0.1")));
    EXPECT_EQ(server.connections(), verify);
  }
  EXPECT_EQ(agent.heard("suspect"), 0);
}

TEST(Listings, FailWhenTheAgentDoesNotAnswerThem) {
  test::Agent agent;
  agent.ask("stop-listings");
  const Agent_var service = local_service({"-LOCdebug", "1"});
  testing::internal::CaptureStdout();
  EXPECT_EQ(failure_of([&] { service->all_available(); }), FAIL_AGENT_ERROR);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "all_providers: Agent failure with error code=-999\n"
            "Attempt to obtain OAD addresses failed [EXCEPTION ObjLocation::Fail {\n"
            "\treason:\n4 \n}\n]\n"
            "all_repository_ids: Agent failure with error code=-999\n");
  EXPECT_TRUE(service->willRefreshOADs());
}

TEST(Listings, FailWithoutAnAgentClient) {
  const Agent_var service = local_service();
  DSUser::shutdown();
  const std::string line = "\nThere are no agents running in your domain.\n";
  testing::internal::CaptureStderr();
  EXPECT_EQ(failure_of([&] { service->all_instances(""); }), FAIL_NO_AGENT);
  EXPECT_EQ(failure_of([&] { service->all_available_descs(); }), FAIL_NO_AGENT);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), line + line + line);
}

TEST(Listings, AreTracedOnRequest) {
  test::Agent agent;
  const std::string oad = ior_of(kOadId, "oad", kOadPort);
  agent.add("Activation::OAD", DS_SVC_PROVIDER, "127.0.0.1", kOadPort, oad);
  agent.add("old", DS_SVC_PROVIDER, "127.0.0.1", 1, "IOR:");
  agent.add("old", DS_SVC_OAD);
  const Agent_var service = local_service({"-LOCdebug", "1"});

  testing::internal::CaptureStdout();
  CORBA::release(service->all_instances_descs("old"));
  CORBA::release(service->all_agent_locations());
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Obtained (normal,oad) (1,1) number of providers\n"
            "Obtaining object from userObject [" +
                oad +
                "]\n"
                "Object=[Activation::OAD,oad]\n"
                "Not verifying remote object\n"
                "Added DSAddr to OAD address set [127.0.0.1,7]\n"
                "Obtaining object from userObject [IOR:]\n"
                "Reference is invalid.  May be due to Corvane 2.0\n"
                "registrations.  This registration will be ignored\n"
                "Not verifying remote object\n"
                "UserObject for [old] is null\n"
                "Not verifying remote object\n"
                "all_agent_locations returning 1 names:\n"
                "\tagent #1: " +
                DSAddr(0, "127.0.0.1").hostName() + "\n");
}

TEST(Verifying, AsksOnlyObjectsThatWereStartedByHand) {
  test::Agent agent;
  const wire::ScriptedServer live(answering(false));
  const wire::ScriptedServer denying(answering(true));
  announce(agent, kAccount, "Checking", live.port());
  announce(agent, kAccount, "Closed", denying.port());
  announce(agent, kAccount, "Pension", denying.port(), DS_SVC_OAD);
  announce(agent, "*", "Vaults", denying.port());
  const Agent_var service = local_service({"-LOCverify", "1", "-LOCtimeout", "40"});

  const DescSeq_var descs = service->all_instances_descs(kAccount.c_str());
  ASSERT_THAT(summary(*descs), ElementsAre(account("Checking manual at 127.0.0.1"),
                                           account("Pension activable at 127.0.0.1")));
  EXPECT_THAT(lines_of(service->all_instances("*")), ElementsAre("Vaults"));
  EXPECT_TRUE(agent.hears("suspect " + kAccount));
  EXPECT_EQ(agent.heard("suspect"), 1);

  const std::unique_ptr<CORBA_BindOptions> options(descs[0].obj->_bind_options());
  EXPECT_TRUE(options->rebind_allowed);
  EXPECT_EQ(options->receive_timeout, 0u);
  EXPECT_TRUE(TAVORB::_last_instance->agent_lookup());
}

TEST(Verifying, LetsAListingRunInsideTheSearchForDaemons) {
  test::Agent agent;
  const wire::ScriptedServer daemon(answering(false));
  announce(agent, kOadId, "oad", daemon.port());
  announce(agent, kAccount, "Pension", daemon.port());

  struct Intruder : dpIOHandler {
    void timerExpired(long, long) override {
      // It fails, which leaves the servant without a set of daemons.
      agent->ask("stop-listings");
      failure = failure_of([this] { service->all_available(); });
    }
    test::Agent* agent = nullptr;
    Agent_var service = local_service({"-LOCverify", "1", "-LOCtimeout", "40"});
    std::optional<FailReason> failure;
  } intruder;
  intruder.agent = &agent;
  dpDispatcher::instance()->startTimer(0, 0, &intruder);

  EXPECT_THAT(lines_of(intruder.service->all_instances_descs(kAccount.c_str())),
              ElementsAre(account("Pension activable at 127.0.0.1")));
  EXPECT_EQ(intruder.failure, FAIL_AGENT_ERROR);
}

}  // namespace
}  // namespace location
