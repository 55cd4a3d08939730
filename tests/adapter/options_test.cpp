// The adapter's limits, as its words give them.

#include <gmock/gmock.h>

#include "orblib/tav/src/giop/arrival_clock.h"
#include "orblib/tav/src/giop/output_queue.h"
#include "tests/support/files.h"
#include "tests/support/probe/serving.h"
#include "tests/support/process.h"

namespace probe {
namespace {

using testing::HasSubstr;

// Gives a command line with the option under test at its end. The server runs as a process of its
// own, since a refused limit ends the whole program.
test::Command server(const std::string& option, const std::string& value) {
  return {test::built("tests/bin/probe_server"),
          "-ORBagent",
          "0",
          "-OAagent",
          "0",
          "-OAipaddr",
          "127.0.0.1",
          option,
          value};
}

struct BadLimit {
  const char* option;
  const char* value;
  const char* range;
};

// The rows hold words, signs, values just past the upper bound (86401, 1048577) and a number too
// long for 64 bits. In "0x3", "1e99" and "3.5" a reader that stopped at the first odd character
// would find a valid 0, 1 or 3.
TEST(Options, ALimitThatIsNotAWholeNumberInItsRangeStopsTheProgram) {
  const BadLimit rows[] = {
      {"-OAreadTimeout", "three", "0 to 86400"},
      {"-OAreadTimeout", "0x3", "0 to 86400"},
      {"-OAreadTimeout", "-3", "0 to 86400"},
      {"-OAreadTimeout", "86401", "0 to 86400"},
      {"-OAoutputMax", "1e99", "0 to 1048576"},
      {"-OAoutputMax", "99999999999999999999999", "0 to 1048576"},
      {"-OAoutputMax", "1048577", "0 to 1048576"},
      {"-OAcallbackDepth", "abc", "0 to 1000"},
      {"-OAcallbackDepth", "4000", "0 to 1000"},
      {"-OAcallbackDepth", "3.5", "0 to 1000"},
  };
  for (const BadLimit& row : rows) {
    const test::Outcome outcome = test::run(server(row.option, row.value));
    EXPECT_EQ(outcome.status, 1) << row.option << " \"" << row.value << "\"";
    EXPECT_THAT(outcome.err, HasSubstr(std::string(row.option) + " takes a whole number from " +
                                       row.range + ", not \"" + row.value + "\""));
    // The server stops before it prints the reference that served_and_stopped reads from a good
    // start.
    EXPECT_EQ(outcome.out, "");
  }
}

/// Starts the server with `option` and `value`, has it serve a call that stops it, and gives how
/// it ended.
test::Outcome served_and_stopped(const std::string& option, const std::string& value) {
  test::Process process(server(option, value));
  // Waits for the server's first line, which holds its reference. The port and key for the call
  // come from there.
  const wire::Reference where = wire::from_ior_string(process.read_line());
  // Without this call the server would go on serving and the wait below would not return.
  wire::Peer(where.port).call(wire::request(wire::Order::big, 1, where.key, "stop"));
  return process.wait();
}

// Covers both ends of a range, and leading zeros: "0016" is accepted as a whole number.
TEST(Options, ALimitInItsRangeIsTaken) {
  for (const auto& [option, value] : {std::pair{"-OAcallbackDepth", "1000"},
                                      {"-OAcallbackDepth", "0"},
                                      {"-OAoutputMax", "0016"},
                                      {"-OAreadTimeout", "86400"}}) {
    EXPECT_EQ(served_and_stopped(option, value).status, 0) << option << " " << value;
  }
}

TEST(Options, AWordThatTheAdapterDoesNotKnowIsAcceptedInSilence) {
  // Words that older command lines may still give, with values that no limit would take.
  for (const auto& [option, value] :
       {std::pair{"-OAreadGrace", "+3"}, {"-OAreadRate", ""}, {"-OAnoSuchWord", "three"}}) {
    // The server must start, serve a call and end normally, which shows that the unknown word and
    // its value were passed over.
    const test::Outcome outcome = served_and_stopped(option, value);
    EXPECT_EQ(outcome.status, 0) << option << " \"" << value << "\"";
    EXPECT_EQ(outcome.err, "") << option << " \"" << value << "\"";
  }
}

TEST(Options, LimitsThatNoWordGivesKeepTheirValues) {
  constexpr std::size_t kOutput = std::size_t{5} << 20;
  // This limit and the two after it are set directly and before the start, so that a start which
  // gives none of their words can be seen to leave them as they are.
  TAVGIOPConn::most_queued_in_process(kOutput);
  tav::ArrivalLimits& arrival = tav::ArrivalClock::instance().limits;
  arrival = {7};
  TAVGlobalTable::instance()->callback_depth = 11;
  start_adapter({"-OAsynch", "0"});
  EXPECT_EQ(tav::OutputQueue::most_held(), kOutput);
  EXPECT_EQ(arrival.timeout, 7u);
  EXPECT_EQ(TAVGlobalTable::instance()->callback_depth, 11);
}

}  // namespace
}  // namespace probe
