/*
 * Runs the demo script as a child process and checks three endings: a full report on its own
 * domain, a run that ends with status 1, and a run stopped by a signal. The fixture's environment
 * gives the script the build, a port and a private temporary folder. Every run is followed by the
 * same check that no process and no file is left.
 */
#include <sys/prctl.h>
#include <sys/wait.h>

#include <cerrno>
#include <filesystem>

#include "orblib/CORBA/src/basic/repository_id.h"
#include "tests/support/sockets.h"
#include "tests/system/tool.h"

namespace test {
namespace {

class Demo : public testing::Test {
 protected:
  // Whatever the script leaves behind becomes a child of this process.
  void SetUp() override { ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0); }

  void expect_nothing_left() const {
    // With WNOHANG, waitpid gives 0 while a child still runs and a pid for one that ended
    // unreaped, so only -1 with ECHILD proves that no child is left.
    EXPECT_TRUE(::waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD) << "a process outlived it";
    EXPECT_TRUE(std::filesystem::is_empty(scratch.path()));
  }

  const TempDir scratch;
  const Environment environment = {"DOMSCAN_DEMO_BUILD=" + built("."),
                                   "DOMSCAN_DEMO_PORT=" + std::to_string(agent_port()),
                                   "TMPDIR=" + scratch.path()};
};

TEST_F(Demo, ReportsItsDomainAndStopsIt) {
  const Outcome outcome = run({DEMO_SCRIPT, "-d"}, environment);
  EXPECT_EQ(outcome.out, "\ndomscan: Found 2 agents at port " + std::to_string(agent_port()) + R"(
	HOST: 127.0.0.1
	HOST: 127.0.0.2

domscan: Found 1 OADs in your domain
	HOST: 127.0.0.1

domscan: Following are the list of Implementations registered with OADs.
	HOST: 127.0.0.1

		REPOSITORY ID: IDL:Bank/Account:1.0
			OBJECT NAME: Pension

domscan: Following are the list of Implementations started manually.
	HOST: 127.0.0.2

		REPOSITORY ID: IDL:Bank/Account:1.0
			OBJECT NAME: Savings
	HOST: 127.0.0.1

		REPOSITORY ID: IDL:Bank/Account:1.0
			OBJECT NAME: Checking

		REPOSITORY ID: )" TAV_REPOSITORY_ID("Activation/OAD") R"(
			OBJECT NAME: oad
)");
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.status, 0);
  expect_nothing_left();
}

TEST_F(Demo, PassesOverAPortInUseAndEndsWithTheToolsStatus) {
  // Bound until the test ends, so the script finds the requested port taken on one address and
  // must report its two agents at another.
  const UdpSocket squatter({"127.0.0.2", agent_port()});
  const Outcome outcome = run({DEMO_SCRIPT, "-a", "-r", "["}, environment);
  EXPECT_THAT(outcome.out, testing::StartsWith("\ndomscan: Found 2 agents at port "));
  EXPECT_THAT(outcome.out, testing::Not(testing::HasSubstr(std::to_string(agent_port()))));
  EXPECT_EQ(outcome.status, 1);
  expect_nothing_left();
}

TEST_F(Demo, StopsEverythingWhenInterrupted) {
  for (const int signal : {SIGINT, SIGTERM}) {
    Process demo({DEMO_SCRIPT, "-a", "-C"}, environment);
    demo.read_until("Press RETURN");
    demo.signal(signal);
    // With its input still open, nothing but the signal ends it.
    ASSERT_TRUE(eventually([&] { return !demo.running(); }));
    // SIGINT (2) must give 130 and SIGTERM (15) must give 143.
    EXPECT_EQ(demo.wait().status, 128 + signal);
    expect_nothing_left();
  }
}

}  // namespace
}  // namespace test
