// A server whose servants make calls of their own, and wait for them while the next requests come.

#include <poll.h>
#include <sys/socket.h>

#include <optional>
#include <thread>
#include <vector>

#include "orblib/base/src/process/scope.h"
#include "tests/calls/far_server.h"

namespace probe {
namespace {

using namespace std::chrono_literals;
using test::Bytes;

constexpr int kDefaultDepth = 32;
/// The whoami of the object that this process plays.
constexpr const char* kHeld = "held/";

Bytes principal_of(std::uint32_t id) { return test::bytes_of("p" + std::to_string(id)); }

/// What `relay` answers when the other object's whoami says `other`.
std::string relayed(const std::string& other, std::uint32_t id) {
  return other + " via far/p" + std::to_string(id);
}

/// Notes `reply` among the relays `answered`, and fails when it answers none or one answered
/// before.
bool first_answer(std::vector<bool>& answered, const wire::Message& reply) {
  if (reply.id >= answered.size()) {
    ADD_FAILURE() << "an answer to no relay: " << reply.id;
    return false;
  }
  EXPECT_FALSE(answered[reply.id]) << "answered twice: " << reply.id;
  answered[reply.id] = true;
  return true;
}

/// Expects `client` to get each of `count` relays answered once, each after the far object said
/// `kHeld`.
void expect_each_relayed_once(wire::Peer& client, std::uint32_t count) {
  std::vector<bool> answered(count);
  for (std::uint32_t done = 0; done < count; ++done) {
    ASSERT_TRUE(test::readable(client.fd(), 10s)) << done << " answered";
    wire::Message reply = client.expect();
    ASSERT_TRUE(first_answer(answered, reply));
    EXPECT_EQ(reply.body.string(), relayed(kHeld, reply.id));
  }
}

/// A relay to `other`, with a principal of its own so that each answer tells its request.
Bytes relay(const FarServer& server, std::uint32_t id, const wire::Reference& other) {
  return wire::request(wire::Order::big, id, server.where.key, "relay", true, principal_of(id))
      .reference(other)
      .message();
}

TEST(NestedCalls, ManyPipelinedCallsThatEachWaitAreAllAnswered) {
  // Without delays for small writes, which many calls under way on one connection would meet.
  const test::Command quick{"-ORBtcpNoDelay", "1", "-OAtcpNoDelay", "1"};
  FarServer server(quick), other(quick);
  for (const std::uint32_t count : {4'600u, 20'000u}) {
    wire::Peer attacker(server.where.port);
    Bytes requests;
    for (std::uint32_t id = 0; id < count; ++id) {
      const Bytes one = relay(server, id, other.where);
      requests.insert(requests.end(), one.begin(), one.end());
    }
    std::jthread sender([&] { attacker.send(requests); });
    const base::ScopeExit unblock_sender([&] { ::shutdown(attacker.fd(), SHUT_RDWR); });

    // A well-behaved client is served meanwhile.
    wire::Peer caller(server.where.port);
    test::Duration slowest{};
    std::vector<bool> answered(count);
    for (std::uint32_t done = 0; done < count; ++done) {
      if (done % 500 == 0) {
        const auto start = test::Clock::now();
        caller.send(wire::request(wire::Order::big, done, server.where.key, "_get_total"));
        ASSERT_TRUE(test::readable(caller.fd(), 10s)) << "a client waited for the attack";
        ASSERT_EQ(caller.expect().status, wire::kNoException);
        slowest = std::max(slowest,
                           std::chrono::duration_cast<test::Duration>(test::Clock::now() - start));
      }
      ASSERT_TRUE(test::readable(attacker.fd(), 10s)) << done << " of " << count;
      wire::Message reply = attacker.expect();
      ASSERT_TRUE(first_answer(answered, reply));
      ASSERT_EQ(reply.status, wire::kNoException) << reply.id;
      const std::string answer = reply.body.string();
      ASSERT_TRUE(answer.ends_with(relayed("", reply.id))) << answer;
    }
    testing::Test::RecordProperty("slowest_call_ms_beside_" + std::to_string(count),
                                  std::to_string(slowest.count()));
  }
  server.expect_clean_end();
  other.expect_clean_end();
}

TEST(NestedCalls, BelowTheBoundAWaitServesCallbacksAndPastItItsOwnReplyAlone) {
  for (const int depth : {kDefaultDepth, 5}) {
    FarServer server(depth == kDefaultDepth
                         ? test::Command{}
                         : test::Command{"-OAcallbackDepth", std::to_string(depth)});
    // The other object is this process, which holds its answers back so that every relay waits,
    // each nested in the wait of the one before.
    test::TcpListener held;
    const wire::Reference other{kRepositoryId, "127.0.0.1", held.port(),
                                wire::short_key(wire::Order::big, 1)};
    constexpr std::uint32_t kRelays = 40;
    wire::Peer client(server.where.port);
    std::uint32_t sent = 0;
    for (; std::cmp_less(sent, depth); ++sent) ASSERT_TRUE(client.send(relay(server, sent, other)));

    wire::Peer far(held.accept());
    std::vector<wire::Message> waiting;
    const auto next_wait = [&] {
      ASSERT_TRUE(test::readable(far.fd(), 10s)) << waiting.size() << " waits nest";
      waiting.push_back(far.expect());
      ASSERT_EQ(waiting.back().operation, "whoami");
    };
    while (std::ssize(waiting) < depth) next_wait();

    // The deepest wait that may serve others serves a callback.
    wire::Peer callback(server.where.port);
    callback.send(wire::request(wire::Order::big, 1, server.where.key, "add").u32(5));
    ASSERT_TRUE(test::readable(callback.fd(), 10s)) << "no callback below " << depth;
    EXPECT_EQ(callback.expect().body.u32(), 5u);

    // One more wait nests, which serves only its own reply.
    for (; sent < kRelays; ++sent) ASSERT_TRUE(client.send(relay(server, sent, other)));
    next_wait();
    EXPECT_FALSE(test::readable(far.fd(), 500ms)) << "a wait nested past " << depth;

    // Then every request is answered, each with its own principal.
    std::vector<bool> answered(kRelays);
    for (std::uint32_t done = 0; done < kRelays;) {
      for (const wire::Message& call : waiting) {
        far.send(wire::reply(wire::Order::big, call.id).string(kHeld));
      }
      waiting.clear();
      pollfd watched[] = {{client.fd(), POLLIN, 0}, {far.fd(), POLLIN, 0}};
      ASSERT_GT(::poll(watched, std::size(watched), 10'000), 0) << done << " answered";
      if (watched[1].revents) waiting.push_back(far.expect());
      if (!watched[0].revents) continue;
      wire::Message reply = client.expect();
      ASSERT_TRUE(first_answer(answered, reply));
      EXPECT_EQ(reply.body.string(), relayed(kHeld, reply.id));
      ++done;
    }
    server.expect_clean_end();
  }
}

TEST(NestedCalls, PastTheBoundAWaitSeesItsReplyThatComesAfterItsPatienceEnds) {
  // With no nesting allowed, the first wait; at the default bound, the first wait past it. Each is
  // the first call to its far object, so its connection had no dispatcher before the wait.
  for (const int depth : {kDefaultDepth, 0}) {
    SCOPED_TRACE(testing::Message() << "depth " << depth);
    FarServer server(depth == kDefaultDepth ? test::Command{}
                                            : test::Command{"-OAcallbackDepth", "0"});
    test::TcpListener held, late;
    const wire::Reference held_object{kRepositoryId, "127.0.0.1", held.port(),
                                      wire::short_key(wire::Order::big, 1)};
    const wire::Reference late_object{kRepositoryId, "127.0.0.1", late.port(),
                                      wire::short_key(wire::Order::big, 1)};
    wire::Peer client(server.where.port);
    std::optional<wire::Peer> far;
    std::vector<wire::Message> waiting;
    const auto count = static_cast<std::uint32_t>(depth);
    for (std::uint32_t id = 0; id < count; ++id) {
      ASSERT_TRUE(client.send(relay(server, id, held_object)));
    }
    if (count > 0) far.emplace(held.accept());
    while (waiting.size() < count) {
      ASSERT_TRUE(test::readable(far->fd(), 10s)) << waiting.size() << " waits nest";
      waiting.push_back(far->expect());
    }

    // The deepest wait outlasts its patience, and then its answer comes.
    ASSERT_TRUE(client.send(relay(server, count, late_object)));
    wire::Peer slow(late.accept());
    ASSERT_TRUE(test::readable(slow.fd(), 10s));
    const wire::Message call = slow.expect();
    std::this_thread::sleep_for(4500ms);
    const auto answered = test::Clock::now();
    slow.send(wire::reply(wire::Order::big, call.id).string(kHeld));
    ASSERT_TRUE(test::readable(client.fd(), 10s)) << "the wait did not see its reply";
    testing::Test::RecordProperty(
        "seen_after_ms_at_depth_" + std::to_string(depth),
        std::to_string(
            std::chrono::duration_cast<test::Duration>(test::Clock::now() - answered).count()));
    wire::Message deepest = client.expect();
    EXPECT_EQ(deepest.id, count);
    EXPECT_EQ(deepest.body.string(), relayed(kHeld, count));

    for (const wire::Message& outer : waiting) {
      far->send(wire::reply(wire::Order::big, outer.id).string(kHeld));
    }
    expect_each_relayed_once(client, count);
    server.expect_clean_end();
  }
}

/// A chain link in a process of its own: its pass calls the link that it is given, which calls it
/// back, as deep as the caller asks.
struct ChainServer {
  ChainServer()
      : process({test::built("tests/bin/chain_server"), "-ORBagent", "0", "-OAagent", "0",
                 "-OAipaddr", "127.0.0.1"}) {}

  /// Asks the link, through a client of the test's own, to go `levels` deep with `next`.
  wire::Message pass(const ChainServer& next, std::uint32_t levels) const {
    wire::Peer client(where.port);
    client.send(wire::request(wire::Order::big, levels, where.key, "pass")
                    .reference(next.where)
                    .u32(levels));
    EXPECT_TRUE(test::readable(client.fd(), 20s)) << levels << " levels hang";
    return client.expect();
  }

  void expect_clean_end() {
    wire::Peer(where.port).call(wire::request(wire::Order::big, 1, where.key, "stop"));
    const test::Outcome outcome = process.wait();
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "stopped\n");
  }

  test::Process process;
  const wire::Reference where = wire::from_ior_string(process.read_line());
};

/// The system exception of a reply, as its repository id and completion status.
std::pair<std::string, std::uint32_t> system_exception(wire::Message& reply) {
  EXPECT_EQ(reply.status, wire::kSystemException);
  std::string id = reply.body.string();
  reply.body.u32();
  return {id, reply.body.u32()};
}

constexpr const char* kImpLimit = "IDL:omg.org/CORBA/IMP_LIMIT:1.0";
constexpr std::uint32_t kCompletedNo = 1;

TEST(NestedCalls, ACallbackChainPastTheBoundInBothProcessesEndsInAnException) {
  ChainServer a, b;
  // 32 waits in each process: the deepest of each still serves the other's callback.
  const auto begin = test::Clock::now();
  wire::Message within = a.pass(b, 2 * kDefaultDepth);
  testing::Test::RecordProperty(
      "within_bound_took_ms",
      std::to_string(
          std::chrono::duration_cast<test::Duration>(test::Clock::now() - begin).count()));
  ASSERT_EQ(within.status, wire::kNoException);
  EXPECT_EQ(within.body.u32(), 2u * kDefaultDepth);

  // 33 waits in each: the deepest of each serves only its own reply, which waits on the other's.
  const auto start = test::Clock::now();
  wire::Message deep = a.pass(b, 2 * kDefaultDepth + 2);
  const auto took = std::chrono::duration_cast<test::Duration>(test::Clock::now() - start);
  EXPECT_EQ(system_exception(deep), std::pair(std::string(kImpLimit), kCompletedNo));
  testing::Test::RecordProperty("too_deep_ended_after_ms", std::to_string(took.count()));

  // Both serve as before.
  wire::Message after = b.pass(a, 4);
  ASSERT_EQ(after.status, wire::kNoException);
  EXPECT_EQ(after.body.u32(), 4u);
  a.expect_clean_end();
  b.expect_clean_end();
}

TEST(NestedCalls, PastTheBoundAWaitThatLastsHasNewRequestsRefusedUntilItsReplyComes) {
  FarServer server;
  test::TcpListener held;
  const wire::Reference other{kRepositoryId, "127.0.0.1", held.port(),
                              wire::short_key(wire::Order::big, 1)};
  constexpr std::uint32_t kRelays = kDefaultDepth + 1;
  wire::Peer client(server.where.port);
  for (std::uint32_t id = 0; id < kRelays; ++id) ASSERT_TRUE(client.send(relay(server, id, other)));
  wire::Peer far(held.accept());
  std::vector<wire::Message> waiting;
  while (waiting.size() < kRelays) {
    ASSERT_TRUE(test::readable(far.fd(), 10s)) << waiting.size() << " waits nest";
    waiting.push_back(far.expect());
  }

  // The deepest wait serves only its own reply for a while, then has others refused at once.
  wire::Peer newcomer(server.where.port);
  const auto start = test::Clock::now();
  newcomer.send(wire::request(wire::Order::big, 7, server.where.key, "_get_total"));
  ASSERT_TRUE(test::readable(newcomer.fd(), 10s)) << "a newcomer waits for the far object";
  const auto took = std::chrono::duration_cast<test::Duration>(test::Clock::now() - start);
  wire::Message refused = newcomer.expect();
  EXPECT_EQ(refused.id, 7u);
  EXPECT_EQ(system_exception(refused), std::pair(std::string(kImpLimit), kCompletedNo));
  testing::Test::RecordProperty("newcomer_refused_after_ms", std::to_string(took.count()));
  // Refused at once, now that the wait has lasted.
  newcomer.send(wire::request(wire::Order::big, 8, server.where.key, "_get_total"));
  ASSERT_TRUE(test::readable(newcomer.fd(), 1s));
  EXPECT_EQ(newcomer.expect().status, wire::kSystemException);

  // The far object answers late, and every relay gets its own answer.
  for (const wire::Message& call : waiting) {
    far.send(wire::reply(wire::Order::big, call.id).string(kHeld));
  }
  expect_each_relayed_once(client, kRelays);
  // Then requests are served again.
  newcomer.send(wire::request(wire::Order::big, 9, server.where.key, "_get_total"));
  ASSERT_TRUE(test::readable(newcomer.fd(), 10s));
  EXPECT_EQ(newcomer.expect().status, wire::kNoException);
  server.expect_clean_end();
}

TEST(NestedCalls, RepliesThatOuterWaitsHoldAreBoundedAndTheInnermostWaitStillEnds) {
  FarServer server;
  // The far object is this process: it answers every outer call with a large reply, and the
  // innermost, whose wait keeps all others from ending, late.
  test::TcpListener held;
  const wire::Reference stranger{kRepositoryId, "127.0.0.1", held.port(),
                                 wire::short_key(wire::Order::big, 1)};
  constexpr auto kRelays = static_cast<std::uint32_t>(kDefaultDepth);
  wire::Peer client(server.where.port);
  for (std::uint32_t id = 0; id < kRelays; ++id) {
    ASSERT_TRUE(client.send(relay(server, id, stranger)));
  }
  wire::Peer far(held.accept());
  std::vector<wire::Message> waiting;
  while (waiting.size() < kRelays) {
    ASSERT_TRUE(test::readable(far.fd(), 10s)) << waiting.size() << " waits nest";
    waiting.push_back(far.expect());
  }
  const test::Bytes padding(std::size_t{80} << 20, 'r');
  for (std::uint32_t outer = 0; outer + 1 < kRelays; ++outer) {
    ASSERT_TRUE(
        far.send(wire::reply(wire::Order::big, waiting[outer].id).string(kHeld).raw(padding)));
  }
  std::this_thread::sleep_for(500ms);
  far.send(wire::reply(wire::Order::big, waiting.back().id).string(kHeld));

  // Every relay is answered once: the innermost and the outer ones whose replies fit, and the
  // others with the failure of their own call alone.
  std::vector<bool> answered(kRelays);
  std::uint32_t refused = 0;
  for (std::uint32_t done = 0; done < kRelays; ++done) {
    ASSERT_TRUE(test::readable(client.fd(), 20s)) << done << " answered";
    wire::Message reply = client.expect();
    ASSERT_TRUE(first_answer(answered, reply));
    if (reply.status == wire::kNoException) {
      EXPECT_EQ(reply.body.string(), relayed(kHeld, reply.id));
    } else {
      EXPECT_EQ(system_exception(reply).first, kImpLimit) << reply.id;
      EXPECT_NE(reply.id, kRelays - 1) << "the innermost wait lost its reply";
      ++refused;
    }
  }
  const std::size_t peak = server.peak_memory();
  testing::Test::RecordProperty("peak_mib", std::to_string(peak >> 20));
  testing::Test::RecordProperty("refused", std::to_string(refused));
  // Held in full, the outer replies would take 2.4 GiB.
  EXPECT_LT(peak, std::size_t{3} << 29) << refused << " refused";
  EXPECT_GT(refused, 0u);
  EXPECT_LT(refused, kRelays - 1);
  server.expect_clean_end();
}

}  // namespace
}  // namespace probe
