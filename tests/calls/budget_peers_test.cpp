// A server process whose budget of bodies is shared by peers that announce much and send little,
// by slow clients beside fast ones, and by a large request beside a stream of smaller ones, with
// ordinary clients timed beside each.

#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <optional>
#include <stdexcept>
#include <thread>

#include "tests/calls/far_server.h"

namespace probe {
namespace {

using namespace std::chrono_literals;
using test::Bytes;

constexpr int kTimeout = 5;

/// Sends `bytes` at about `rate` bytes a second, or as fast as the server takes them while `rate`
/// is 0. False when the server closes the connection first or takes nothing for a minute.
bool send_paced(int fd, const Bytes& bytes, std::size_t rate, const std::atomic<bool>& stop = {}) {
  const test::Clock::time_point start = test::Clock::now();
  std::size_t done = 0;
  while (done < bytes.size() && !stop) {
    std::size_t allowed = bytes.size();
    if (rate != 0) {
      const double elapsed = Seconds(test::Clock::now() - start).count();
      allowed = std::min(bytes.size(), static_cast<std::size_t>(elapsed * rate) + 16 * kKiB);
      if (allowed <= done) {
        std::this_thread::sleep_for(10ms);
        continue;
      }
    }
    pollfd watched{fd, POLLOUT, 0};
    if (::poll(&watched, 1, 60'000) != 1) return false;
    const ssize_t count =
        ::send(fd, bytes.data() + done, allowed - done, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (count < 0 && errno != EAGAIN) return false;
    if (count > 0) done += static_cast<std::size_t>(count);
  }
  return true;
}

/// Peers that each announce a body of `size`, send `first` of it, and then `piece` every `every`,
/// from a thread of their own, for two minutes at the most.
class Tricklers {
 public:
  Tricklers(std::uint16_t port, int count, std::size_t size, std::size_t first, std::size_t piece,
            test::Duration every) {
    for (int i = 0; i < count; ++i) {
      _peers.emplace_back(port);
      if (!send_paced(_peers.back().fd(), unfinished(size, first), 0)) {
        throw std::runtime_error("a trickling peer could not begin");
      }
    }
    _thread = std::jthread([this, piece, every](std::stop_token stop) {
      const Bytes bytes(piece, 't');
      const test::Clock::time_point end = test::Clock::now() + 120s;
      while (!stop.stop_requested() && test::Clock::now() < end) {
        std::this_thread::sleep_for(every);
        for (wire::Peer& peer : _peers) {
          ::send(peer.fd(), bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        }
      }
    });
  }

 private:
  std::vector<wire::Peer> _peers;
  std::jthread _thread;
};

/// Uploads that each begin at once and come at a pace, in threads of their own, with what became
/// of each: served whole, refused (the server closed the connection), or neither by the deadline.
class Uploads {
 public:
  enum class Outcome { served, refused, neither };

  Uploads(std::uint16_t port, const Bytes& message, const Bytes& body, int count,
          std::size_t rate) {
    for (int i = 0; i < count; ++i) {
      auto& peer = *_peers.emplace_back(std::make_unique<wire::Peer>(port));
      _outcomes.push_back(std::async(std::launch::async, [&peer, &message, &body, rate] {
        try {
          if (!send_paced(peer.fd(), message, rate)) return Outcome::refused;
          std::optional<wire::Message> reply = peer.next();
          if (!reply) return Outcome::refused;
          return reply->body.octets() == body ? Outcome::served : Outcome::neither;
        } catch (const std::exception&) {
          // The reply did not come within the patience of a read, or was cut at the deadline.
          return Outcome::neither;
        }
      }));
    }
  }

  /// What became of each by `deadline`. Those that are still under way are cut then.
  std::vector<Outcome> by(test::Clock::time_point deadline) {
    std::vector<Outcome> outcomes;
    for (std::size_t i = 0; i < _outcomes.size(); ++i) {
      if (_outcomes[i].wait_until(deadline) != std::future_status::ready) {
        ::shutdown(_peers[i]->fd(), SHUT_RDWR);
        _outcomes[i].wait();
        outcomes.push_back(Outcome::neither);
      } else {
        outcomes.push_back(_outcomes[i].get());
      }
    }
    return outcomes;
  }

 private:
  std::vector<std::unique_ptr<wire::Peer>> _peers;
  std::vector<std::future<Outcome>> _outcomes;
};

class BudgetPeers : public testing::Test {
 protected:
  void TearDown() override { server.expect_clean_end(); }

  /// An echo of `size` bytes, made once and sent by many.
  struct Echo {
    Echo(const BudgetPeers& test, std::size_t size)
        : body(size, 'e'), message(test.server.request(9, "echo").octets(body).message()) {}
    const Bytes body;
    const Bytes message;
  };

  /// An ordinary client's `echo`, sent at `rate` (0: at once): the seconds it took, or nothing when
  /// it was refused.
  std::optional<double> call(const Echo& echo, std::size_t rate = 0) const {
    const test::Clock::time_point start = test::Clock::now();
    try {
      wire::Peer peer(server.where.port);
      if (!send_paced(peer.fd(), echo.message, rate)) return {};
      std::optional<wire::Message> reply = peer.next();
      if (!reply || reply->body.octets() != echo.body) return {};
    } catch (const std::exception&) {
      return {};
    }
    return Seconds(test::Clock::now() - start).count();
  }

  static std::string without_quarantine() {
    const char* options = std::getenv("ASAN_OPTIONS");
    return "ASAN_OPTIONS=" + std::string(options ? options : "") + ":quarantine_size_mb=0";
  }

  FarServer server{{"-OAreadTimeout", std::to_string(kTimeout)}, {without_quarantine()}};
};

TEST_F(BudgetPeers, PeersThatAnnounceMuchAndSendLittleKeepNoOrdinaryRequestOut) {
  // One that announces the whole budget and sends just above a megabit a second.
  const Echo ordinary(*this, 20 * kMiB);
  std::atomic<bool> stop = false;
  wire::Peer hog(server.where.port);
  std::jthread pacing(
      [&] { send_paced(hog.fd(), unfinished(256 * kMiB, 255 * kMiB), 1200 * kKiB, stop); });
  for (int round = 0; round < 3; ++round) {
    const std::optional<double> taken = call(ordinary);
    ASSERT_TRUE(taken) << "a 20 MiB echo beside the paced hog was refused";
    std::printf("  beside the paced hog: a 20 MiB echo took %.2f s\n", *taken);
    std::this_thread::sleep_for(1s);
  }
  stop = true;

  // Waves of newcomers that each announce 19 MiB and send a KiB.
  std::vector<wire::Peer> newcomers;
  for (int wave = 0; wave < 3; ++wave) {
    for (int i = 0; i < 20; ++i) {
      newcomers.emplace_back(server.where.port);
      ASSERT_TRUE(newcomers.back().send(unfinished(19 * kMiB, kKiB)));
    }
    const std::optional<double> taken = call(ordinary);
    ASSERT_TRUE(taken) << "a 20 MiB echo behind wave " << wave << " was refused";
    std::printf("  behind %zu headers of 19 MiB: a 20 MiB echo took %.2f s\n", newcomers.size(),
                *taken);
    std::this_thread::sleep_for(1s);
  }
}

TEST_F(BudgetPeers, BookingsOfPeersThatTrickleGoBackAndHonestUploadsBehindThemAreServed) {
  // Peers that announce no more than the honest bodies, send a little, and then an octet or three
  // now and then, below the least pace: they come first and are booked, and must lose their
  // bookings to the uploads that wait behind them.
  struct Case {
    const char* name;
    int peers;
    std::size_t announced;
    test::Duration every;
    std::size_t piece;
    std::size_t upload;
    int uploads;
    std::size_t rate;
  };
  std::vector<Case> cases{
      Case{"64 of 1 MiB, an octet every 0.7 s", 64, kMiB, 700ms, 1, kMiB - 200, 4, 256 * kKiB},
      Case{"2 of 128 MiB, three octets a second", 2, 128 * kMiB, 1s, 3, 200 * kMiB, 1, 0}};
  // With DOMSCAN_FULL_SOAK set, as scripts/soak does, more and smaller peers, and slower uploads.
  if (std::getenv("DOMSCAN_FULL_SOAK")) {
    cases = {Case{"64 of 1 MiB", 64, kMiB, 700ms, 1, kMiB - 200, 10, 64 * kKiB},
             Case{"128 of 512 KiB", 128, 512 * kKiB, 700ms, 1, kMiB - 200, 10, 64 * kKiB},
             Case{"1014 of 64 KiB", 1014, 64 * kKiB, 700ms, 1, kMiB - 200, 10, 64 * kKiB},
             Case{"2 of 128 MiB", 2, 128 * kMiB, 1s, 3, 200 * kMiB, 1, 0},
             Case{"128 of 2 MiB", 128, 2 * kMiB, 700ms, 1, 20 * kMiB, 4, 0}};
  }
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    const Tricklers tricklers(server.where.port, each.peers, each.announced, kKiB, each.piece,
                              each.every);
    std::this_thread::sleep_for(500ms);
    const Echo upload(*this, each.upload);
    const test::Clock::time_point start = test::Clock::now();
    Uploads uploads(server.where.port, upload.message, upload.body, each.uploads, each.rate);
    // Alone, each takes 16 s at the most at its pace; a minute is far more than the rule needs.
    const std::vector<Uploads::Outcome> outcomes = uploads.by(start + 60s);
    EXPECT_EQ(std::count(outcomes.begin(), outcomes.end(), Uploads::Outcome::served), each.uploads);
    std::printf("  behind %s: %d uploads of %zu KiB done after %.1f s\n", each.name, each.uploads,
                each.upload / kKiB, Seconds(test::Clock::now() - start).count());
  }
}

TEST_F(BudgetPeers, AWaiterThatCannotBeServedBesideTricklingHoldersIsRefusedAfterTheTimeout) {
  // Two peers really send most of the budget of large bodies and then trickle: they hold what they
  // sent, the 200 MiB echo cannot fit beside it, and the trickle is no move of the budget.
  const Tricklers tricklers(server.where.port, 2, 128 * kMiB, 127 * kMiB, 1, 500ms);
  const Echo large(*this, 200 * kMiB);
  const test::Clock::time_point start = test::Clock::now();
  Uploads waiter(server.where.port, large.message, large.body, 1, 0);
  const std::vector<Uploads::Outcome> outcomes =
      waiter.by(start + 12 * std::chrono::seconds(kTimeout));
  EXPECT_EQ(outcomes.front(), Uploads::Outcome::refused);
  std::printf("  the 200 MiB echo beside two trickling holders of 127 MiB ended after %.1f s\n",
              Seconds(test::Clock::now() - start).count());
}

TEST_F(BudgetPeers, ASlowClientBesideFastOnesIsServedWholeAndOnce) {
  const Echo ordinary(*this, 20 * kMiB);
  std::atomic<bool> stop = false;
  std::atomic<int> fast_served = 0;
  std::atomic<int> fast_refused = 0;
  std::vector<std::jthread> fast;
  for (int i = 0; i < 12; ++i) {
    fast.emplace_back([&] {
      // Bounded: a few minutes at the most, whatever the machine.
      for (int round = 0; round < 400 && !stop; ++round) {
        (call(ordinary) ? fast_served : fast_refused)++;
      }
    });
  }
  // 20 MiB at 6 Mbit/s, below the pace that others could once be asked to keep.
  const std::optional<double> slow = call(ordinary, 768 * kKiB);
  stop = true;
  fast.clear();
  ASSERT_TRUE(slow) << "the slow client was dropped";
  std::printf(
      "  a 20 MiB echo at 6 Mbit/s took %.1f s beside 12 fast clients, which were served "
      "%d times and refused %d times\n",
      *slow, fast_served.load(), fast_refused.load());
  EXPECT_EQ(fast_refused, 0);
}

TEST_F(BudgetPeers, SlowHoldersAndAWaiterBesideABodyInServiceAreAllServedAndNoneGivesWay) {
  // A relay's body holds 230 MiB of the budget of large bodies while its far server takes its time.
  NamingServer far("named", 14s);
  wire::Peer relaying(server.where.port);
  const Bytes relay =
      server.request(1, "relay").reference(far.named).raw(Bytes(230 * kMiB, 'p')).message();
  ASSERT_TRUE(send_paced(relaying.fd(), relay, 0));
  ASSERT_TRUE(test::eventually([&] { return far.asked == 1; }));

  // Two holders of 10 MiB that come at half a megabyte a second, and a waiter of 15 MiB: the relay
  // leaves less free than they announce together.
  const Echo held(*this, 10 * kMiB);
  std::optional<double> holders[2];
  {
    std::jthread first([&] { holders[0] = call(held, 512 * kKiB); });
    std::jthread second([&] { holders[1] = call(held, 512 * kKiB); });
    std::this_thread::sleep_for(2s);
    const std::optional<double> waited = call(Echo(*this, 15 * kMiB));
    ASSERT_TRUE(waited) << "the 15 MiB echo was refused";
    std::printf("  beside 230 MiB in service and two slow holders, a 15 MiB echo took %.2f s\n",
                *waited);
  }
  EXPECT_TRUE(holders[0] && holders[1]) << "a slow holder gave way";
  if (holders[0] && holders[1]) {
    std::printf("  the slow holders were served whole after %.1f and %.1f s\n", *holders[0],
                *holders[1]);
  }
  std::optional<wire::Message> reply = relaying.next();
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->body.string(), "named via far/");
  EXPECT_EQ(far.asked, 1);
}

TEST_F(BudgetPeers, ALargeRequestBesideAStreamOfSmallerOnesIsServed) {
  const Echo smaller(*this, 20 * kMiB);
  const Echo large(*this, 200 * kMiB);
  std::atomic<bool> stop = false;
  std::atomic<int> served = 0;
  std::vector<std::jthread> stream;
  for (int i = 0; i < 8; ++i) {
    stream.emplace_back([&] {
      for (int round = 0; round < 400 && !stop; ++round) {
        if (call(smaller)) ++served;
      }
    });
  }
  std::this_thread::sleep_for(1s);
  const std::optional<double> taken = call(large);
  stop = true;
  stream.clear();
  ASSERT_TRUE(taken) << "the large request was refused";
  std::printf("  a 200 MiB echo took %.1f s beside a stream of 20 MiB ones, %d served\n", *taken,
              served.load());
}

}  // namespace
}  // namespace probe
