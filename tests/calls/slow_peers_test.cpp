// A server process whose peers begin messages and leave them unfinished, or keep large requests in
// service, while a well-behaved client calls it.

#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <thread>

#include "tests/calls/far_server.h"

namespace probe {
namespace {

using namespace std::chrono_literals;
using test::Bytes;
using Replies = std::vector<std::optional<wire::Message>>;

constexpr std::size_t kBudget = 256 * kMiB;
// What the server may hold beside the budget: its stages, its heap's own records, a sanitizer's
// shadow of the bodies.
constexpr std::size_t kBeside = 64 * kMiB;

// Shorter than by default, so that the cases are quick.
constexpr int kTimeout = 3;

/// Sends all of `bytes`; false when the other side closes the connection first.
bool send_within(int fd, const Bytes& bytes, test::Duration limit) {
  const auto deadline = test::Clock::now() + limit;
  for (std::size_t done = 0; done < bytes.size();) {
    pollfd watched{fd, POLLOUT, 0};
    const auto left = std::chrono::duration_cast<test::Duration>(deadline - test::Clock::now());
    if (left.count() <= 0 || ::poll(&watched, 1, static_cast<int>(left.count())) != 1) {
      throw std::runtime_error("the server stopped reading");
    }
    const ssize_t count =
        ::send(fd, bytes.data() + done, bytes.size() - done, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (count < 0 && (errno == EPIPE || errno == ECONNRESET)) return false;
    if (count > 0) done += count;
  }
  return true;
}

/// Sends as much of `bytes` to each of `fds` as the server takes, all at once, until it has taken
/// them all or takes nothing more for `patience`.
void send_together(const std::vector<int>& fds, const Bytes& bytes, test::Duration patience) {
  std::vector<std::size_t> done(fds.size(), 0);
  for (auto last_progress = test::Clock::now(); test::Clock::now() - last_progress < patience;) {
    std::vector<pollfd> watched;
    for (std::size_t i = 0; i < fds.size(); ++i) {
      if (done[i] < bytes.size()) watched.push_back({fds[i], POLLOUT, 0});
    }
    if (watched.empty()) return;
    if (::poll(watched.data(), watched.size(), 100) <= 0) continue;
    for (std::size_t i = 0; i < fds.size(); ++i) {
      if (done[i] >= bytes.size()) continue;
      const ssize_t count = ::send(fds[i], bytes.data() + done[i], bytes.size() - done[i],
                                   MSG_DONTWAIT | MSG_NOSIGNAL);
      if (count > 0) {
        done[i] += count;
        last_progress = test::Clock::now();
      } else if (count < 0 && errno != EAGAIN) {
        done[i] = bytes.size();
      }
    }
  }
}

/// A figure of /proc's status of process `pid`, such as "VmSize", in bytes.
std::size_t memory_figure(int pid, const std::string& name) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with(name + ":")) return std::stoul(line.substr(name.size() + 1)) << 10;
  }
  throw std::runtime_error("no " + name + " for the server");
}

/// A peer that has begun a message and sends no more of it, and when it stopped.
struct Stalled {
  wire::Peer peer;
  test::Clock::time_point since;
};

/// The time from `stalled.since` until the server closes the connection, which must come with no
/// answer, or nothing when it stays open for `limit`.
std::optional<Seconds> time_to_close(Stalled& stalled, test::Duration limit) {
  if (!test::readable(stalled.peer.fd(), limit)) return std::nullopt;
  const Seconds taken = test::Clock::now() - stalled.since;
  EXPECT_FALSE(stalled.peer.next()) << "a stalled message was answered";
  return taken;
}

class SlowPeers : public testing::Test {
 protected:
  explicit SlowPeers(int timeout = kTimeout)
      : server{{"-OAreadTimeout", std::to_string(timeout)}, {without_quarantine()}} {}

  void TearDown() override { server.expect_clean_end(); }

  /// A 10 MiB echo, and an 8 KiB echo that arrives in two reads, each on a connection of its own.
  void expect_served(const char* beside) {
    const test::Clock::time_point start = test::Clock::now();
    const Bytes large(10 * kMiB, 'l');
    wire::Peer first(server.where.port);
    wire::Message large_reply = first.call(server.request(1, "echo").octets(large));
    EXPECT_EQ(large_reply.status, wire::kNoException);
    EXPECT_TRUE(large_reply.body.octets() == large) << beside;
    const test::Clock::time_point middle = test::Clock::now();

    const Bytes small(8 * kKiB, 's');
    const Bytes message = server.request(2, "echo").octets(small).message();
    const std::size_t half = message.size() / 2;
    wire::Peer second(server.where.port);
    ASSERT_TRUE(second.send(Bytes(message.begin(), message.begin() + half)));
    std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(second.send(Bytes(message.begin() + half, message.end())));
    wire::Message small_reply = second.expect();
    EXPECT_EQ(small_reply.id, 2u);
    EXPECT_TRUE(small_reply.body.octets() == small) << beside;
    std::printf("  beside %s: a 10 MiB echo took %.1f ms, an 8 KiB one in two parts %.1f ms\n",
                beside, Seconds(middle - start).count() * 1e3,
                Seconds(test::Clock::now() - middle).count() * 1e3 - 100);
  }

  static std::string without_quarantine() {
    const char* options = std::getenv("ASAN_OPTIONS");
    return "ASAN_OPTIONS=" + std::string(options ? options : "") + ":quarantine_size_mb=0";
  }

  FarServer server;
};

TEST_F(SlowPeers, StalledMessagesHoldNoOneUpAndAreDroppedAfterTheTimeout) {
  struct Attack {
    const char* name;
    std::size_t peers;
    std::size_t announced;
    std::size_t sent;
  };
  const Attack attacks[] = {
      {"a silent peer with 129 MiB of 250", 1, 250 * kMiB, 129 * kMiB},
      {"128 peers with a byte of 256 MiB each", 128, 256 * kMiB, 1},
      {"a peer with half a header", 1, 0, 0},
  };
  for (const Attack& attack : attacks) {
    std::vector<Stalled> stalled;
    for (std::size_t i = 0; i < attack.peers; ++i) {
      Bytes start = unfinished(attack.announced, attack.sent);
      if (attack.announced == 0) start.resize(6);
      wire::Peer peer(server.where.port);
      ASSERT_TRUE(send_within(peer.fd(), start, 60s)) << attack.name;
      stalled.push_back({std::move(peer), test::Clock::now()});
    }
    expect_served(attack.name);

    Seconds latest{};
    for (Stalled& each : stalled) {
      const std::optional<Seconds> taken = time_to_close(each, kTimeout * 1s + 20s);
      ASSERT_TRUE(taken) << attack.name << ": a stalled peer was never closed";
      EXPECT_GE(taken->count(), kTimeout - 0.5) << attack.name;
      latest = std::max(latest, *taken);
    }
    // A time-out counts in all, and does not begin again when another is let in: a few looks of
    // the clock at the most, however many peers wait.
    EXPECT_LT(latest.count(), kTimeout + 5.0) << attack.name;
    std::printf("  %s: closed at most %.1f s after the stall\n", attack.name, latest.count());
  }
}

/// A time-out long enough that one counted twice stands apart from one counted once.
class StalledWaiters : public SlowPeers {
 protected:
  static constexpr int kLongTimeout = 5;
  StalledWaiters() : SlowPeers(kLongTimeout) {}
};

TEST_F(StalledWaiters, AreDroppedAfterTheTimeoutWhileAnHonestWaiterIsServedOnceRoomComes) {
  // The holder keeps most of the large budget booked; the headers wait behind it, each announcing
  // the largest body allowed, with a byte of it, and send no more.
  constexpr int kHeaders = 8;
  std::vector<Stalled> stalled;
  {
    wire::Peer holder(server.where.port);
    ASSERT_TRUE(send_within(holder.fd(), unfinished(250 * kMiB, 129 * kMiB), 60s));
    stalled.push_back({std::move(holder), test::Clock::now()});
  }
  for (int i = 0; i < kHeaders; ++i) {
    wire::Peer peer(server.where.port);
    ASSERT_TRUE(peer.send(unfinished(256 * kMiB, 1)));
    stalled.push_back({std::move(peer), test::Clock::now()});
  }
  // An honest request waits behind them all, with the rest of its body in its socket: it does not
  // fit beside what the holder has sent.
  const Bytes body(128 * kMiB, 'w');
  std::optional<wire::Message> reply;
  Seconds answered{};
  std::jthread honest([&] {
    const test::Clock::time_point start = test::Clock::now();
    wire::Peer peer(server.where.port);
    if (send_within(peer.fd(), server.request(2, "echo").octets(body).message(), 60s)) {
      reply = peer.next();
    }
    answered = test::Clock::now() - start;
  });

  Seconds latest{};
  for (Stalled& each : stalled) {
    const std::optional<Seconds> taken = time_to_close(each, 4 * kLongTimeout * 1s);
    ASSERT_TRUE(taken) << "a stalled peer was never closed";
    EXPECT_GE(taken->count(), kLongTimeout - 0.5);
    latest = std::max(latest, *taken);
  }
  // One time-out for all, counted from each stall, and not one for each turn in the queue.
  EXPECT_LT(latest.count(), 2.0 * kLongTimeout) << "the waiters were closed one turn after another";
  honest.join();
  ASSERT_TRUE(reply) << "the honest waiter was closed";
  EXPECT_TRUE(reply->body.octets() == body);
  std::printf(
      "  %d stalled peers closed at most %.1f s after their stall, the honest one served "
      "after %.1f s\n",
      kHeaders + 1, latest.count(), answered.count());
}

TEST_F(SlowPeers, WithTheBudgetTakenASmallMessageIsServedAndALargeOneWaitsForTheHolderToFinish) {
  // An echo that fills nearly all the budget comes but for its last 16 KiB, which trickle for less
  // than the time-out that the waiting request has.
  const Bytes held(250 * kMiB, 'h');
  const Bytes hog_message = server.request(3, "echo").octets(held).message();
  const std::size_t burst = hog_message.size() - 16 * kKiB;
  wire::Peer hog(server.where.port);
  ASSERT_TRUE(send_within(hog.fd(), Bytes(hog_message.begin(), hog_message.begin() + burst), 60s));
  const test::Clock::time_point since = test::Clock::now();

  // Its body is exactly 1 MiB, and it comes in two reads.
  const std::size_t overhead = server.request(1, "echo").message().size() - wire::kHeaderSize + 4;
  const Bytes small(kMiB - overhead, 's');
  const Bytes message = server.request(1, "echo").octets(small).message();
  ASSERT_EQ(message.size(), wire::kHeaderSize + kMiB);
  wire::Peer fits(server.where.port);
  ASSERT_TRUE(fits.send(Bytes(message.begin(), message.begin() + 4096)));
  std::this_thread::sleep_for(100ms);
  ASSERT_TRUE(fits.send(Bytes(message.begin() + 4096, message.end())));
  EXPECT_TRUE(fits.expect().body.octets() == small);

  const Bytes large(20 * kMiB, 'w');
  std::optional<wire::Message> large_reply;
  std::jthread waiting([&] {
    wire::Peer peer(server.where.port);
    if (send_within(peer.fd(), server.request(2, "echo").octets(large).message(), 60s)) {
      large_reply = peer.next();
    }
  });
  // A KiB every 100 ms is far below any pace that others could be asked to keep, and the holder is
  // not dropped for it.
  for (std::size_t done = burst; done < hog_message.size(); done += kKiB) {
    ASSERT_FALSE(test::readable(hog.fd(), 100ms)) << "the holder that keeps arriving was dropped";
    ASSERT_TRUE(hog.send(Bytes(hog_message.begin() + done,
                               hog_message.begin() + std::min(done + kKiB, hog_message.size()))));
  }
  wire::Message hog_reply = hog.expect();
  EXPECT_TRUE(hog_reply.body.octets() == held);
  waiting.join();
  ASSERT_TRUE(large_reply) << "the waiting request was refused";
  EXPECT_TRUE(large_reply->body.octets() == large);
  std::printf("  the holder trickled for %.1f s and both were served whole\n",
              Seconds(test::Clock::now() - since).count());
}

TEST_F(SlowPeers, AMessageThatKeepsArrivingIsServedHoweverSlowlyWhileNoOneWaitsForTheBudget) {
  struct Pace {
    const char* name;
    std::size_t size;
    std::size_t piece;
    test::Duration every;
  };
  // The first is far below the floor rate, for longer than the grace.
  const Pace paces[] = {
      {"1 KiB in 250 ms", 24 * kKiB, kKiB, 250ms},
      {"16 KiB in 125 ms", kMiB, 16 * kKiB, 125ms},
  };
  for (const Pace& pace : paces) {
    const Bytes body(pace.size, 'r');
    const Bytes message = server.request(3, "echo").octets(body).message();
    wire::Peer peer(server.where.port);
    const test::Clock::time_point start = test::Clock::now();
    std::size_t done = 0;
    bool closed = false;
    while (done < message.size() && !closed && test::Clock::now() - start < 60s) {
      const std::size_t next = std::min(done + pace.piece, message.size());
      if (peer.send(Bytes(message.begin() + done, message.begin() + next))) done = next;
      closed = test::readable(peer.fd(), pace.every);
    }
    const Seconds taken = test::Clock::now() - start;
    ASSERT_EQ(done, message.size()) << pace.name << " was dropped after " << taken.count();
    EXPECT_TRUE(peer.expect().body.octets() == body) << pace.name;
    std::printf("  %s: served after %.1f s\n", pace.name, taken.count());
  }
}

TEST_F(SlowPeers, AMessageBegunInTheReadOfAWholeOneIsWatchedToo) {
  struct Behind {
    const char* name;
    std::size_t announced;
    std::size_t sent;
  };
  const Behind cases[] = {
      {"half a header", 0, 0},
      {"a header of 256 MiB and 8 KiB of its body", 256 * kMiB, 8 * kKiB},
  };
  for (const Behind& behind : cases) {
    Bytes start = unfinished(behind.announced, behind.sent);
    if (behind.announced == 0) start.resize(6);
    Bytes both = wire::cancel_request(wire::Order::big, 7).message();
    both.insert(both.end(), start.begin(), start.end());
    Stalled stalled{wire::Peer(server.where.port), {}};
    ASSERT_TRUE(send_within(stalled.peer.fd(), both, 60s)) << behind.name;
    stalled.since = test::Clock::now();
    const std::optional<Seconds> taken = time_to_close(stalled, kTimeout * 1s + 20s);
    ASSERT_TRUE(taken) << behind.name << " was never closed";
    EXPECT_GE(taken->count(), kTimeout - 0.5) << behind.name;
    std::printf("  %s behind a whole CancelRequest: closed %.1f s after it\n", behind.name,
                taken->count());
  }
}

TEST_F(SlowPeers, BodiesOfRequestsInServiceCountAgainstTheBudget) {
  // Each relay asks `other` who it is, and `other` answers only at the end, so that each next relay
  // is served inside the wait of the one before.
  test::TcpListener other;
  const wire::Reference named{"IDL:probe/Named:1.0", "127.0.0.1", other.port(),
                              test::bytes_of("named")};
  std::optional<wire::Peer> asked;
  std::vector<std::uint32_t> questions;
  const auto await_question = [&] {
    if (!asked) asked.emplace(other.accept());
    for (;;) {
      wire::Message message = asked->expect();
      if (message.kind == wire::kLocateRequest) {
        asked->send(wire::locate_reply(message.order, message.id, wire::kObjectHere));
        continue;
      }
      ASSERT_EQ(message.operation, "whoami");
      questions.push_back(message.id);
      return;
    }
  };

  const std::size_t at_start = server.peak_memory();
  std::vector<wire::Peer> relays;
  std::vector<std::uint32_t> served;
  const Bytes padding(200 * kMiB, 'p');
  for (std::uint32_t id = 0; id < 8; ++id) {
    relays.emplace_back(server.where.port);
    const Bytes message = server.request(id, "relay").reference(named).raw(padding).message();
    if (!send_within(relays.back().fd(), message, 60s)) continue;
    served.push_back(id);
    await_question();
  }
  const std::size_t grown = server.peak_memory() - at_start;
  std::printf("  the server's peak grew by %zu MiB\n", grown / kMiB);
  EXPECT_LT(grown, kBudget + kBeside);
  EXPECT_EQ(served.size(), 1u) << "a second body of 200 MiB fits beside the first";
  expect_served("a request of 200 MiB in service");

  // Once its servant returns, a body's share of the budget is free for the next.
  for (auto id = questions.rbegin(); id != questions.rend(); ++id) {
    asked->send(wire::reply(wire::Order::big, *id).string("named"));
  }
  for (const std::uint32_t id : served) {
    wire::Message reply = relays[id].expect();
    EXPECT_EQ(reply.id, id);
    EXPECT_EQ(reply.body.string(), "named via far/");
  }
  wire::Peer again(server.where.port);
  ASSERT_TRUE(send_within(again.fd(),
                          server.request(8, "relay").reference(named).raw(padding).message(), 60s));
  await_question();
  asked->send(wire::reply(wire::Order::big, questions.back()).string("named"));
  EXPECT_EQ(again.expect().id, 8u);
}

/// Has each of `count` clients, on threads and connections of their own, send `message` at once,
/// and gives the replies, none for one whose connection was closed.
Replies call_together(std::uint16_t port, const Bytes& message, int count) {
  Replies replies(count);
  std::vector<std::jthread> clients;
  for (int i = 0; i < count; ++i) {
    clients.emplace_back([&, i] {
      try {
        wire::Peer peer(port);
        if (send_within(peer.fd(), message, 120s)) replies[i] = peer.next();
      } catch (const std::exception&) {
        // Counted as a refusal.
      }
    });
  }
  return replies;
}

TEST_F(SlowPeers, LargeRequestsThatComeTogetherWaitForTheBudgetAndAreEachServedOnce) {
  // Each relay asks the far server, so that the bodies of those in service count meanwhile.
  NamingServer far("named", 20ms);
  constexpr int kClients = 16;
  const Bytes message =
      server.request(1, "relay").reference(far.named).raw(Bytes(20 * kMiB, 'p')).message();
  const test::Clock::time_point start = test::Clock::now();
  Replies replies = call_together(server.where.port, message, kClients);
  int served = 0;
  for (std::optional<wire::Message>& reply : replies) {
    if (reply && reply->body.string() == "named via far/") ++served;
  }
  std::printf("  %d of %d relays of 20 MiB served in %.1f s\n", served, kClients,
              Seconds(test::Clock::now() - start).count());
  EXPECT_EQ(served, kClients);
  EXPECT_EQ(far.asked, kClients);
}

TEST_F(SlowPeers, APeerThatLeavesItsRepliesUnreadLosesTheBudgetOfItsMessageAfterTheTimeout) {
  // The relay's reply is long, so that it waits unread, and comes only once the large message has
  // begun to arrive on the same connection.
  NamingServer far(std::string(32 * kMiB, 'n'));
  far.answering = false;
  wire::Peer hog(server.where.port);
  ASSERT_TRUE(hog.send(server.request(1, "relay").reference(far.named)));
  ASSERT_TRUE(test::eventually([&] { return far.asked == 1; }));
  ASSERT_TRUE(send_within(hog.fd(), unfinished(250 * kMiB, 200 * kMiB), 60s));
  far.answering = true;
  const test::Clock::time_point since = test::Clock::now();

  const Bytes large(60 * kMiB, 'e');
  wire::Peer other(server.where.port);
  ASSERT_TRUE(send_within(other.fd(), server.request(2, "echo").octets(large).message(), 60s));
  EXPECT_TRUE(other.expect().body.octets() == large);
  std::printf("  a 60 MiB echo was served %.1f s after the holder stopped reading\n",
              Seconds(test::Clock::now() - since).count());

  // Its connection is closed: what it reads ends.
  Bytes sink(kMiB);
  ssize_t count = 1;
  for (const auto until = test::Clock::now() + 30s; count > 0 && test::Clock::now() < until;) {
    if (test::readable(hog.fd(), 1s)) count = ::recv(hog.fd(), sink.data(), sink.size(), 0);
  }
  EXPECT_LE(count, 0) << "the connection that holds its replies unread is still open";
}

TEST_F(SlowPeers, StalledBodiesTakeMemoryWithinTheirBudgets) {
  struct Attack {
    const char* name;
    int peers;
    std::size_t announced;
    std::size_t sent;
    const char* figure;
    std::size_t most;
  };
  const Attack attacks[] = {
      {"200 peers with all but a byte of 1 MiB", 200, kMiB, kMiB - 1, "VmHWM", 64 * kMiB + kBeside},
      {"8 peers with 33 MiB of 256 MiB", 8, 256 * kMiB, 33 * kMiB, "VmSize", kBudget + kBeside},
  };
  for (const Attack& attack : attacks) {
    const int pid = server.process.pid();
    const std::size_t at_start = memory_figure(pid, attack.figure);
    std::vector<wire::Peer> peers;
    std::vector<int> fds;
    for (int i = 0; i < attack.peers; ++i) {
      peers.emplace_back(server.where.port);
      fds.push_back(peers.back().fd());
    }
    send_together(fds, unfinished(attack.announced, attack.sent), 2s);
    // Time for the server to read what it takes.
    std::this_thread::sleep_for(1s);
    // The heap may give back what the case before left, so that the figure falls.
    const std::size_t now = memory_figure(pid, attack.figure);
    const std::size_t grown = now > at_start ? now - at_start : 0;
    std::printf("  %s: %s grew by %zu MiB\n", attack.name, attack.figure, grown / kMiB);
    EXPECT_LT(grown, attack.most) << attack.name;

    const Bytes large(60 * kMiB, 'e');
    wire::Peer other(server.where.port);
    ASSERT_TRUE(send_within(other.fd(), server.request(2, "echo").octets(large).message(), 60s));
    EXPECT_TRUE(other.expect().body.octets() == large) << attack.name;
  }
}

TEST_F(SlowPeers, ACallbackThatNeedsTheBudgetItsCallerHoldsIsRefusedAfterTheTimeout) {
  // The relay's body holds most of the budget while its servant asks the far server, which first
  // calls back with a request that does not fit beside it.
  std::atomic<double> refused_after = -1;
  wire::ScriptedServer far(
      wire::locating_here(wire::Order::big, [&](wire::Peer& peer, wire::Message& message) {
        const test::Clock::time_point asked = test::Clock::now();
        wire::Peer callback(server.where.port);
        const Bytes echo = server.request(9, "echo").octets(Bytes(100 * kMiB, 'c')).message();
        if (!send_within(callback.fd(), echo, 60s) || !callback.next()) {
          refused_after = Seconds(test::Clock::now() - asked).count();
        }
        peer.send(wire::reply(message.order, message.id).string("named"));
      }));
  const wire::Reference named = far.reference("IDL:probe/Named:1.0", test::bytes_of("named"));
  wire::Peer client(server.where.port);
  ASSERT_TRUE(send_within(
      client.fd(),
      server.request(1, "relay").reference(named).raw(Bytes(200 * kMiB, 'p')).message(), 60s));
  ASSERT_TRUE(test::readable(client.fd(), kTimeout * 1s + 20s)) << "the relay never ended";
  EXPECT_EQ(client.expect().body.string(), "named via far/");
  ASSERT_GE(refused_after, 0) << "the callback was served beside a body that fills the budget";
  EXPECT_GE(refused_after, kTimeout - 0.5);
  EXPECT_LT(refused_after, kTimeout + 5.0);
  std::printf("  the callback was refused after %.1f s\n", refused_after.load());
}

}  // namespace
}  // namespace probe
