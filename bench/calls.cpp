// Remote calls through an ordinary stub and skeleton, with default settings.
#include <algorithm>
#include <stdexcept>

#include "bench/bare_echo.h"
#include "bench/figures.h"
#ifdef BENCH_ONC_RPC
#include "bench/onc_echo.h"
#endif
#include "bench/timed_run.h"
#include "orblib/base/src/agent/user.h"
#include "orblib/base/src/process/scope.h"
#include "tests/support/agent/agent.h"
#include "tests/support/files.h"
#include "tests/support/probe/serving.h"
#include "tests/support/process.h"

namespace bench {
namespace {

/// About what the request and the reply of an empty call come to on average.
constexpr std::size_t kSmallMessage = 40;
constexpr std::size_t kLargeMessage = std::size_t{1} << 20;

struct FarProbe {
  FarProbe() {
    const CORBA_Object_var object = probe::orb().string_to_object(server.read_line().c_str());
    proxy = probe::Probe::_narrow(object);
  }

  test::Process server{{test::built("tests/bin/probe_server"), "-ORBagent", "0", "-OAagent", "0",
                        "-OAipaddr", "127.0.0.1"}};
  probe::Probe_var proxy;
};

/// The plain client's own time of a call, over a run of calls: its start is left out.
Comparison compare_plain_calls() {
  constexpr int kRounds = 41;
  constexpr int kCalls = 2000;
  BareEcho bare(kSmallMessage);
  test::Process server{{test::built("tests/bin/probe_server"), "-ORBagent", "0", "-OAagent", "0",
                        "-OAipaddr", "127.0.0.1"}};
  const std::string reference = server.read_line();
  const auto plain_client = [&] {
    const Run run = timed_run({test::built("tests/bin/plain_client"), reference,
                               std::to_string(kCalls), "-ORBagent", "0"});
    return std::stod(run.out);
  };
  return compare(kRounds, plain_client, timing(kCalls, [&] { bare.exchange(); }));
}

Comparison compare_empty_calls() {
  constexpr int kRounds = 2001;
  constexpr int kRepeats = 50;
  BareEcho bare(kSmallMessage);
  const FarProbe far;
  return compare(kRounds, timing(kRepeats, [&] { far.proxy->ping(); }),
                 timing(kRepeats, [&] { bare.exchange(); }));
}

Comparison compare_large_echoes() {
  constexpr int kRounds = 101;
  constexpr int kRepeats = 4;
  BareEcho bare(kLargeMessage);
  const FarProbe far;
  const CORBA_OctetSequence sent = probe::octets(std::string(kLargeMessage, 'x'));
  const auto echo = [&] { return CORBA_OctetSequence_var(far.proxy->echo(sent)); };
  if (::compare(*echo(), sent) != 0) throw std::runtime_error("the octets came back changed");
  return compare(kRounds, timing(kRepeats, echo), timing(kRepeats, [&] { bare.exchange(); }));
}

#ifdef BENCH_ONC_RPC
Comparison compare_onc_echoes() {
  constexpr int kRounds = 101;
  constexpr int kRepeats = 4;
  // Its server first, so that it holds no copy of the bare echo's socket.
  OncEcho onc(kLargeMessage);
  BareEcho bare(kLargeMessage);
  return compare(kRounds, timing(kRepeats, [&] { onc.exchange(); }),
                 timing(kRepeats, [&] { bare.exchange(); }));
}
#endif

/// TCP settles at a different pace on each connection, and a slow baseline would flatter. So each
/// side counts with its best connection.
Figure best_of_connections(Comparison (*comparison)()) {
  constexpr int kConnections = 9;
  Comparison best = comparison();
  for (int i = 1; i < kConnections; ++i) {
    const Comparison next = comparison();
    best.measured = std::min(best.measured, next.measured);
    best.baseline = std::min(best.baseline, next.baseline);
  }
  best.ratio = best.measured / best.baseline;
  return {best};
}

}  // namespace

Figure empty_call() {
  // A few hundredths of the ratio differ from one server process to the next, which is as much as
  // stands between the figure and its goal.
  constexpr int kServers = 5;
  return {median_run(kServers, compare_plain_calls), {}, count_empty_calls()};
}

Figure empty_call_beside_agent() {
  const test::Agent agent;
  const base::ScopeExit leave([user = DSUser::instance(1)] { user->close(); });
  if (DSUser::instance(1)->state() != DS_LOGGED_IN) throw std::runtime_error("no agent session");
  return {compare_empty_calls()};
}

Figure octet_echo() { return best_of_connections(compare_large_echoes); }

#ifdef BENCH_ONC_RPC
Figure onc_echo() { return best_of_connections(compare_onc_echoes); }
#endif

}  // namespace bench
