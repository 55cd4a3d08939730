// The "-LOC" options and the initial reference.
#include "tests/locservice/fixture.h"

namespace location {
namespace {

using testing::ElementsAre;

/// The words that ORB_init leaves.
Lines initialise(Lines words) {
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  int argc = static_cast<int>(argv.size());
  CORBA::ORB_init(argc, argv.data());
  return {argv.begin(), argv.begin() + argc};
}

TEST(Options, AreTakenOutOfTheArguments) {
  const LocateInitializer& settings = LocateInitializer::_instance;
  EXPECT_THAT(initialise({"p", "-LOCdebugs", "1"}), ElementsAre("p", "-LOCdebugs", "1"));
  EXPECT_FALSE(settings._debug || settings._verify);
  EXPECT_EQ(settings._timeout, 1u);

  EXPECT_THAT(initialise({"p", "-LOCverify", "1", "-LOCdebug", "10", "-x", "-LOCtimeout", "30s",
                          "-LOCverify", "0"}),
              ElementsAre("p", "-x"));
  EXPECT_TRUE(settings._debug);
  EXPECT_FALSE(settings._verify);
  EXPECT_EQ(settings._timeout, 30u);

  // As an unsigned long of 32 bits reads them: a number too large would otherwise be cut to 0,
  // which means no limit.
  const std::pair<std::string, CORBA::ULong> seconds[] = {
      {"4294967296", 4294967295u}, {"-5", 4294967291u}, {" +7", 7u}, {"-4294967296", 4294967295u}};
  for (const auto& [word, expected] : seconds) {
    initialise({"p", "-LOCtimeout", word});
    EXPECT_EQ(settings._timeout, expected) << word;
  }
}

TEST(Options, EndTheProcessWithoutAValidValue) {
  const std::pair<test::Command, std::string> cases[] = {
      {{"-LOCdebug", "yes"}, "-LOCdebug must be followed by a 0 or 1"},
      {{"-LOCverify"}, "-LOCverify must be followed by a 0 or 1"},
      {{"-LOCtimeout", "soon"}, "-LOCtimeout must be followed by an unsigned long"},
      {{"-LOCtimeout"}, "-LOCtimeout must be followed by an unsigned long"},
  };
  for (auto [command, complaint] : cases) {
    command.insert(command.begin(), test::built("tests/bin/location_server"));
    const test::Outcome outcome = test::run(command);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "Location Service initialization error:\n\t" + complaint + "\n");
  }
}

TEST(InitialReference, IsOneLocalServantOfWhichNoAgentHears) {
  test::Agent agent;
  const Agent_var first =
      Agent::_narrow(CORBA_Object_var(probe::orb().resolve_initial_references("LocationService")));
  ASSERT_FALSE(CORBA::is_nil(first));
  EXPECT_TRUE(first->_is_local());
  EXPECT_FALSE(first->_is_persistent());
  EXPECT_EQ(CORBA_BOA::scope(), CORBA_BOA::SCOPE_GLOBAL);
  EXPECT_EQ(agent.heard("locate"), 0);

  const CORBA::ULong references = first->_ref_count();
  const CORBA_Object_var second = probe::orb().resolve_initial_references("LocationService");
  EXPECT_EQ(second.get(), first.get());
  EXPECT_EQ(first->_ref_count(), references + 1);
}

TEST(InitialReference, LeavesTheScopeAsItWasWhenTheAdapterRefusesTheServant) {
  struct Refusing : TAVAdapter {
    using TAVAdapter::TAVAdapter;
    void obj_is_ready(CORBA_Object*, CORBA_ImplementationDef*) override {
      if (scope() == SCOPE_LOCAL) throw CORBA_NO_RESOURCES();
    }
    IOP::TaggedProfile* profile(CORBA_OctetSequence*) override { return nullptr; }
    void shutdown() override {}
    void connection_max(unsigned long) override {}
    unsigned long connection_max() override { return 0; }
    unsigned long connection_count() override { return 0; }
  };
  TAVAdapter& adapter = probe::start_adapter();
  Refusing child("Refusing", false);
  adapter.add(&child);
  EXPECT_THROW(probe::orb().resolve_initial_references("LocationService"), CORBA_NO_RESOURCES);
  EXPECT_EQ(CORBA_BOA::scope(), CORBA_BOA::SCOPE_GLOBAL);

  adapter.remove(&child);
  const CORBA_Object_var service = probe::orb().resolve_initial_references("LocationService");
  EXPECT_FALSE(CORBA::is_nil(service));
}

}  // namespace
}  // namespace location
