/*
 * Covers how the runtime starts, takes its options, runs its hooks, finds initial references and
 * ends. Tests of options and hooks call ORB_init in this process, where the ORB and its settings
 * are shared state that outlasts a single call. Tests of signals, exit, aborts and traces run the
 * start-up program as a child instead and judge it by its status and output, since they end the
 * process or need a fresh one.
 */
#include <gmock/gmock.h>

#include <cerrno>
#include <iostream>
#include <new>

#include "orblib/corba.h"
#include "orblib/tav/src/adapter/boa.h"
#include "tests/support/files.h"
#include "tests/support/giop_peer.h"
#include "tests/support/process.h"

namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using Words = std::vector<std::string>;

/// A command line that the runtime may shorten.
struct Arguments {
  // argv points into the strings that words holds, so words must not change afterwards, and a copy
  // of this struct would still point at the original's text.
  Arguments(Words given) : words(std::move(given)) {
    for (std::string& word : words) argv.push_back(word.data());
  }
  // ORB_init lowers argc and moves the words it leaves to the front, so only the first argc
  // pointers count.
  Words left() const { return {argv.begin(), argv.begin() + argc}; }

  Words words;
  std::vector<char*> argv;
  // Read from words, which must therefore be declared first: members are initialised in the order
  // of their declaration.
  int argc = static_cast<int>(words.size());
};

// Words that the runtime does not take are dropped with the local arguments. Without any words,
// argc is 0 and argv may be null.
CORBA_ORB* start(Words words = {}) {
  Arguments arguments(std::move(words));
  return CORBA::ORB_init(arguments.argc, arguments.argv.data());
}

std::string program() { return test::built("tests/bin/start_up_program"); }

TEST(StartUp, GivesOneOrbThatTakesItsOwnWords) {
  Arguments arguments({"tool", "-ORBConnectionMax", "10", "-a", "-ORBid", "ORB", "-ORBagent", "0"});
  CORBA_ORB* const orb = CORBA::ORB_init(arguments.argc, arguments.argv.data());

  EXPECT_THAT(arguments.left(), ElementsAre("tool", "-a"));
  EXPECT_EQ(orb->connection_max(), 10u);
  EXPECT_FALSE(TAVORB::_last_instance->agent_lookup());
  // A later call returns the same ORB but still applies its options, here turning the agent lookup
  // back on.
  EXPECT_EQ(start({"-ORBagent", "1"}), orb);
  EXPECT_TRUE(TAVORB::_last_instance->agent_lookup());
  EXPECT_EQ(start({"-ORBid", "Other"}), nullptr);
  EXPECT_EQ(TAVORBFactory::orb_instance(IOP::TAG_INTERNET_IOP), orb);
  EXPECT_EQ(TAVORBFactory::orb_instance(IOP::TAG_MRVN_LOCATOR), nullptr);
}

TEST(StartUp, TurnsExhaustedMemoryIntoAnException) {
  start();
  try {
    errno = ENOMEM;
    // Calls the installed handler directly, without using up memory. It must throw, because
    // operator new tries again whenever its handler returns.
    std::get_new_handler()();
    FAIL() << "the handler returned";
  } catch (const CORBA_NO_RESOURCES& failure) {
    EXPECT_EQ(failure.minor, CORBA::ULong{ENOMEM});
    EXPECT_EQ(failure.completed, CORBA::COMPLETED_NO);
  }
}

TEST(StartUp, CopiesPropertiesIntoTheProcessSettings) {
  start({"-ORBnullstring", "0", "-ORBbackcompat", "1", "-ORBagentport", "70000", "-ORBtcpdelay",
         "-ORBsendbufsize", "4096", "-ORBtcindirection", "256", "-ORBcacheDSQuery", "0"});
  // The port from the first call stays in force, so this 5 has no effect.
  start({"-ORBagentport", "5"});

  EXPECT_TRUE(TAVORBFactory::back_compat);
  EXPECT_TRUE(TAVORBFactory::dii_compat);
  EXPECT_FALSE(TAVORBFactory::stream_null_string);
  EXPECT_FALSE(TAVORBFactory::tc_indirection);
  // The port is kept in 16 bits, so 70000 wraps to 4464.
  EXPECT_EQ(TAVGlobalTable::agent_port(), 70000 - 65536);
  EXPECT_EQ(TAVGlobalTable::so_sndbuf(), 4096u);
  EXPECT_TRUE(TAVGlobalTable::tcp_no_delay());
  EXPECT_FALSE(TAVGlobalTable::cache_dsquery());
}

struct OtherKind : TAVORBFactory {
  using TAVORBFactory::TAVORBFactory;
  CORBA_ORB* init(int&, char* const*) override { throw CORBA_INITIALIZE(); }
};

TEST(StartUp, RefusesASecondFactoryWithoutHarmingTheFirst) {
  // A factory needs both a new name and a new tag. Each attempt here clashes in one of them, and
  // the lookups below show that the other was not registered either.
  EXPECT_THROW(OtherKind("Other", IOP::TAG_INTERNET_IOP), CORBA_BAD_PARAM);
  EXPECT_THROW(OtherKind("ORB", 77), CORBA_BAD_PARAM);
  EXPECT_EQ(TAVORBFactory::instance("Other"), nullptr);
  EXPECT_EQ(TAVORBFactory::instance(77), nullptr);
  EXPECT_NE(start(), nullptr);

  // Both keys are free this time, so the factory is accepted and the failure comes from its init.
  // No ORB may be recorded for tag 77 after that.
  const OtherKind failing("Other", 77);
  EXPECT_THROW(start({"-ORBid", "Other"}), CORBA_INITIALIZE);
  EXPECT_EQ(TAVORBFactory::orb_instance(77), nullptr);
}

struct Hook : TAVInit {
  Hook(Words& log, const char* name, long priority) : TAVInit(priority), log(log), name(name) {}
  void ORB_init(int&, char* const*, CORBA_ORB*) override {
    log.push_back(name);
    // Deletes another hook while the runtime is still going through them.
    victim.reset();
  }
  void BOA_init(int&, char* const*, CORBA_BOA*) override { log.push_back(name + " adapter"); }

  Words& log;
  std::string name;
  std::unique_ptr<Hook> victim;
};

TEST(StartUp, RunsHooksByPriorityThenByAge) {
  Words log;
  Hook last(log, "5", 5), first(log, "-10a", -10), middle(log, "0", 0), second(log, "-10b", -10);
  // With priority -5 the victim would run between "-10b" and "0", but "-10b" deletes it first. The
  // runtime must not step onto the deleted hook.
  second.victim = std::make_unique<Hook>(log, "removed by an earlier hook", -5);

  start();
  // The two hooks of priority -10 run in the order in which they were built.
  EXPECT_THAT(log, ElementsAre("-10a", "-10b", "0", "5"));
}

TEST(StartUp, RunsAdapterHooksOnlyForAKnownKind) {
  // The ORB is started before the hook exists, so the log holds adapter entries only.
  CORBA_ORB* const orb = start();
  Words log;
  const Hook hook(log, "hook", 0);
  Arguments unknown({"-OAid", "Other"});
  Arguments usual({"-OAipaddr", "127.0.0.1", "-OAagent", "0"});

  EXPECT_EQ(orb->BOA_init(unknown.argc, unknown.argv.data()), nullptr);
  EXPECT_NE(orb->BOA_init(usual.argc, usual.argv.data()), nullptr);
  EXPECT_THAT(log, ElementsAre("hook adapter"));
}

struct Service : TAVResolver {
  using TAVResolver::TAVResolver;
  // The caller gets a reference of its own to release, while the object itself stays part of the
  // resolver.
  CORBA_Object* resolve(CORBA_ORB*) override { return CORBA_Object::_duplicate(&object); }
  CORBA_Object object;
};

TEST(InitialReferences, BelongToTheLatestResolverOfAName) {
  CORBA_ORB* const orb = start();
  const Service other("Other");
  auto earlier = std::make_unique<Service>("Clock");
  auto later = std::make_unique<Service>("Clock");
  const CORBA_StringSequence_var names = orb->list_initial_services();
  EXPECT_THAT(Words(names->begin(), names->end()), Contains("Clock").Times(1));

  earlier.reset();
  // Removing the older resolver must not take the name away from the newer one.
  EXPECT_EQ(CORBA_Object_var(orb->resolve_initial_references("Clock")).get(), &later->object);
  EXPECT_THROW(orb->resolve_initial_references("clock"), CORBA_ORB_InvalidName);
  EXPECT_THROW(later->object._resolve_reference("Clock"), CORBA_ORB_InvalidName) << "not ready";

  // The new resolver is built first, then the former later moves into earlier. The newest is thus
  // removed before the older one, the reverse of the removal above.
  earlier = std::exchange(later, std::make_unique<Service>("Clock"));
  later.reset();
  earlier.reset();
  EXPECT_THROW(orb->resolve_initial_references("Clock"), CORBA_ORB_InvalidName);
}

TEST(InitialReferences, InvalidNamePrintsItsFlattenedName) {
  testing::internal::CaptureStdout();
  std::cout << CORBA_ORB_InvalidName();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "EXCEPTION CORBA_ORB_InvalidName {\n}\n");
}

TEST(ProcessEnd, ExitClosesTheAgentClient) {
  // The word "return" matches none of the program's branches, so main simply runs to its end.
  const test::Outcome outcome = test::run({program(), "return"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, "ready\nclosed at shutdown\n");
}

TEST(ProcessEnd, ASignalEndsABlockingWaitWithoutExitHandlers) {
  // Accepts the request but sends no reply, which keeps the calling process blocked.
  wire::ScriptedServer silent([](wire::Peer&, wire::Message&) {});
  test::Process reading({program(), "read"});
  test::Process calling({program(), "call", silent.ior("IDL:Any:1.0")});
  // Once the request has arrived, the caller is known to be inside its call and not still
  // starting.
  ASSERT_TRUE(test::eventually([&] { return !silent.received().empty(); }));

  for (const auto& [process, number] : {std::pair(&reading, SIGINT), {&calling, SIGTERM}}) {
    // Takes "ready" out of the output, so that what remains is the text of the signal hook alone.
    // A line from the shutdown hook would mean that exit handlers ran.
    process->read_until("ready");
    const test::Outcome outcome = process->stop(number);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, "closed from a signal\n");
  }
}

TEST(ProcessEnd, AnIgnoredSignalStaysIgnored) {
  test::Process process({program(), "deaf"});
  process.read_until("ready");
  process.signal(SIGINT);
  // The program ignores SIGINT before ORB_init. Had the runtime put its own handler in place, the
  // text of the signal hook would appear instead.
  EXPECT_EQ(process.wait().out, "closed at shutdown\n");
}

TEST(ProcessEnd, AProxyBeforeTheOrbAborts) {
  const test::Outcome outcome = test::run({program(), "early"});
  // Death by a signal is reported as 128 plus its number.
  EXPECT_EQ(outcome.status, 128 + SIGABRT);
  EXPECT_EQ(outcome.out, "no ORB\nCorvane: Objects cannot be bound before ORB_init is called\n");
}

TEST(StartUp, TracesClassesOnRequest) {
  EXPECT_THAT(test::run({program(), "trace"}, {"DEBUG_STATIC=1"}).out,
              HasSubstr("Static initializating class: Base\nStatic initializating class: Heir\n"
                        "The class has the following base:\n'Base'\n\nready\n"));
}

TEST(StartUp, TracesAnInterfaceAfterItsBasesWhateverTheOrderOfTheirFiles) {
  const std::string traced = test::run({program(), "trace"}, {"DEBUG_STATIC=1"}).out;
  EXPECT_THAT(traced, Not(HasSubstr("(null)")));
  // Branch is initialised before Root because its file is linked first, yet the trace has to name
  // the base first.
  EXPECT_THAT(traced, HasSubstr("Static initializating class: Root\n"
                                "Static initializating class: Branch\n"
                                "The class has the following base:\n'Root'\n\n"));
  // The runtime's own files come in an order of their own.
  EXPECT_THAT(traced, HasSubstr("Static initializating class: CORBA::InterfaceDef\n"
                                "The class has the following base:\n'CORBA::Container'\n"
                                "'CORBA::Contained'\n'CORBA::IDLType'\n\n"));
}

}  // namespace
