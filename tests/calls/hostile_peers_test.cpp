// A server process that some clients try to hold up or to swell, while others call it.

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "tests/calls/far_server.h"

namespace probe {
namespace {

using namespace std::chrono_literals;
using test::Bytes;

/// Whether the socket takes more bytes within `limit`.
bool writable(int fd, test::Duration limit) {
  pollfd watched{fd, POLLOUT, 0};
  return ::poll(&watched, 1, static_cast<int>(limit.count())) == 1 && watched.revents == POLLOUT;
}

/// Sends what the socket takes at once of the bytes from `done` on, and advances `done`. False when
/// the other side has closed the connection.
bool send_some(int fd, const std::uint8_t* bytes, std::size_t length, std::size_t& done) {
  const ssize_t count = ::send(fd, bytes + done, length - done, MSG_DONTWAIT | MSG_NOSIGNAL);
  if (count >= 0) done += count;
  return count >= 0 || errno == EAGAIN;
}

/// A sanitizer's quarantine would keep what the server frees, and count it as held.
std::string without_quarantine() {
  const char* options = std::getenv("ASAN_OPTIONS");
  return "ASAN_OPTIONS=" + std::string(options ? options : "") + ":quarantine_size_mb=0";
}

class HostilePeers : public testing::Test {
 protected:
  explicit HostilePeers(const test::Command& words = {}) : server(words, {without_quarantine()}) {}

  void TearDown() override { server.expect_clean_end(); }

  FarServer server;
};

TEST_F(HostilePeers, AClientThatNeverReadsHoldsUpOnlyItself) {
  // Each request is answered with as much again, which the client leaves unread.
  const Bytes payload(4096, 'p');
  wire::Peer hog(server.where.port);
  std::uint32_t sent = 0;
  bool stalled = false;
  for (Bytes message; !stalled && sent < 50'000;) {
    message = server.request(sent, "echo").octets(payload).message();
    std::size_t done = 0;
    while (done < message.size() && !stalled) {
      stalled = !writable(hog.fd(), 2s);
      if (!stalled) {
        ASSERT_TRUE(send_some(hog.fd(), message.data(), message.size(), done));
      }
    }
    if (done == message.size()) ++sent;
  }
  ASSERT_TRUE(stalled) << "the server went on reading a client that does not read";

  wire::Peer other(server.where.port);
  other.send(server.request(1, "add").u32(5));
  ASSERT_TRUE(test::readable(other.fd(), 10s)) << "a client waited for one that does not read";
  EXPECT_EQ(other.expect().body.u32(), 5u);
  wire::Peer caller(server.where.port);
  for (std::uint32_t i = 1; i <= 200; ++i) {
    ASSERT_EQ(caller.call(server.request(i, "add").u32(1)).body.u32(), 5 + i);
  }

  // Once it reads, the client gets every answer, whole and in order.
  for (std::uint32_t id = 0; id < sent; ++id) {
    wire::Message reply = hog.expect();
    ASSERT_EQ(reply.id, id);
    ASSERT_EQ(reply.body.octets(), payload) << id;
  }
}

/// The server's replies may wait for their clients, in the whole process, 16 MiB beyond the one
/// just written.
class UnreadReplies : public HostilePeers {
 protected:
  static constexpr std::size_t kMostQueued = 16 * kMiB;
  UnreadReplies() : HostilePeers({"-OAoutputMax", "16"}) {}
};

TEST_F(UnreadReplies, HoldNoMoreThanTheBoundWhileReadersAreServed) {
  constexpr int kHogs = 12;
  constexpr std::size_t kReply = 16 * kMiB;
  // Serving one echo holds its request, the argument, the result and the reply at once.
  constexpr std::size_t kServing = 4 * kReply;
  // What the server may hold beside: its stages, the buffer that it keeps for replies, a
  // sanitizer's shadow.
  constexpr std::size_t kBeside = 40 * kMiB;
  const Bytes payload(kReply, 'h');
  const Bytes echo = server.request(7, "echo").octets(payload).message();
  const std::size_t at_start = server.peak_memory();

  wire::Peer caller(server.where.port);
  std::vector<wire::Peer> hogs;
  for (std::uint32_t id = 1; id <= kHogs; ++id) {
    wire::Peer& hog = hogs.emplace_back(server.where.port);
    ASSERT_TRUE(hog.send(echo));
    ASSERT_TRUE(test::readable(hog.fd(), 10s)) << "no reply began for " << id;
    ASSERT_EQ(caller.call(server.request(id, "add").u32(1)).body.u32(), id);
  }
  wire::Peer reader(server.where.port);
  EXPECT_EQ(reader.call(server.request(1, "echo").octets(payload)).body.octets(), payload);
  EXPECT_LT(server.peak_memory() - at_start, kMostQueued + kReply + kServing + kBeside);

  // The connections that held the most were closed; the rest still get their replies whole.
  int closed = 0;
  for (wire::Peer& hog : hogs) {
    if (std::optional<wire::Message> reply = hog.next()) {
      EXPECT_EQ(reply->body.octets(), payload);
    } else {
      ++closed;
    }
  }
  EXPECT_GE(closed, kHogs - 2);
  EXPECT_EQ(caller.call(server.request(kHogs + 1, "add").u32(1)).body.u32(), kHogs + 1);
}

TEST_F(UnreadReplies, OfRequestsSentTogetherBeginNoFurtherThanTheBound) {
  constexpr int kHogs = 12;
  const Bytes payload(16 * kMiB, 'h');
  const Bytes echo = server.request(7, "echo").octets(payload).message();
  // Every body is let in and under way before the first reply is queued. The hogs take a little of
  // their replies, enough that no queue stalls and none is cut, so that what they hold stays.
  std::vector<wire::Peer> hogs;
  for (int i = 0; i < kHogs; ++i) {
    wire::Peer& hog = hogs.emplace_back(server.where.port);
    constexpr int kBuffer = 64 << 10;
    ::setsockopt(hog.fd(), SOL_SOCKET, SO_RCVBUF, &kBuffer, sizeof kBuffer);
  }
  std::vector<std::atomic<std::size_t>> taken(kHogs);
  std::jthread drip([&](std::stop_token stop) {
    Bytes sink(16 * kKiB);
    for (const auto until = test::Clock::now() + 120s;
         !stop.stop_requested() && test::Clock::now() < until;) {
      for (int i = 0; i < kHogs; ++i) {
        const ssize_t count = ::recv(hogs[i].fd(), sink.data(), sink.size(), MSG_DONTWAIT);
        if (count > 0) taken[i] += count;
      }
      std::this_thread::sleep_for(250ms);
    }
  });
  {
    std::vector<std::jthread> senders;
    for (wire::Peer& hog : hogs) senders.emplace_back([&] { EXPECT_TRUE(hog.send(echo)); });
  }
  // Time for the server to serve what it has read.
  std::this_thread::sleep_for(2s);
  const auto begun = std::count_if(taken.begin(), taken.end(), [](auto& each) { return each > 0; });
  std::printf("  %ld of %d replies begun\n", static_cast<long>(begun), kHogs);
  // Two replies of 16 MiB fit the bound, which does not count the last one written; the third
  // passes it, and the requests read after it wait.
  EXPECT_LE(begun, 3) << "requests read whole were answered past the bound";
  EXPECT_GE(begun, 2);

  // Once the hogs go, the replies fit again, and the requests that waited are served.
  drip.request_stop();
  drip.join();
  hogs.clear();
  wire::Peer reader(server.where.port);
  EXPECT_EQ(reader.call(server.request(1, "echo").octets(payload)).body.octets(), payload);
}

/// A client that sends one request and reads its answer at `rate` bytes a second, through a
/// small receive buffer, so that the server's socket takes no more than it reads.
class SlowReader {
 public:
  SlowReader(std::uint16_t port, const Bytes& request, std::size_t rate)
      : _thread([this, port, request, rate] { run(port, request, rate); }) {}

  /// The answer, or nothing when the connection ended first.
  std::optional<wire::Message> answer() {
    _thread.join();
    return std::move(_answer);
  }

  /// The bytes of the answer that have come so far.
  std::size_t received() const { return _received; }

 private:
  void run(std::uint16_t port, const Bytes& request, std::size_t rate) {
    wire::Peer peer(port);
    constexpr int kBuffer = 64 << 10;
    ::setsockopt(peer.fd(), SOL_SOCKET, SO_RCVBUF, &kBuffer, sizeof kBuffer);
    if (!peer.send(request)) return;
    Bytes whole = peer.receive(wire::kHeaderSize);
    if (whole.size() < wire::kHeaderSize) return;
    const std::size_t size = wire::announced_size(whole);
    const auto start = test::Clock::now();
    for (std::size_t done = 0; done < size;) {
      const Bytes chunk = peer.receive(std::min<std::size_t>(kBuffer, size - done));
      whole.insert(whole.end(), chunk.begin(), chunk.end());
      done += chunk.size();
      _received = done;
      if (chunk.empty()) return;
      std::this_thread::sleep_until(start + std::chrono::microseconds(done * 1'000'000 / rate));
    }
    _answer.emplace(std::move(whole));
  }

  std::atomic<std::size_t> _received = 0;
  std::optional<wire::Message> _answer;
  std::thread _thread;
};

TEST_F(UnreadReplies, ClientsThatReadSlowlyAreServedWholeAndOnlyThoseThatNeverReadAreCut) {
  constexpr int kHogs = 8;
  constexpr int kReaders = 4;
  // Small unread replies pin the bound, and each reader's reply is larger than any of them.
  const Bytes small(8 * kMiB, 'h');
  const Bytes large(12 * kMiB, 'r');
  std::vector<wire::Peer> hogs;
  for (std::uint32_t id = 1; id <= kHogs; ++id) {
    wire::Peer& hog = hogs.emplace_back(server.where.port);
    constexpr int kBuffer = 64 << 10;
    ::setsockopt(hog.fd(), SOL_SOCKET, SO_RCVBUF, &kBuffer, sizeof kBuffer);
    ASSERT_TRUE(hog.send(server.request(id, "echo").octets(small)));
    ASSERT_TRUE(test::readable(hog.fd(), 20s)) << "no reply began for " << id;
  }

  std::vector<std::unique_ptr<SlowReader>> readers;
  for (std::uint32_t id = 1; id <= kReaders; ++id) {
    readers.push_back(std::make_unique<SlowReader>(
        server.where.port, server.request(id, "echo").octets(large).message(), 4 * kMiB));
  }
  for (int i = 0; i < kReaders; ++i) {
    std::optional<wire::Message> answer = readers[i]->answer();
    ASSERT_TRUE(answer) << "reader " << i << " was cut off";
    EXPECT_EQ(answer->body.octets(), large) << i;
  }

  // A newcomer is served once the replies fit the bound again.
  wire::Peer caller(server.where.port);
  EXPECT_EQ(caller.call(server.request(1, "add").u32(1)).body.u32(), 1u);
  int cut = 0;
  // A hog that was not cut gets its reply whole once it reads, and the reply is larger.
  for (wire::Peer& hog : hogs) cut += hog.receive(small.size()).size() < small.size();
  EXPECT_GE(cut, 1) << "replies that nobody reads kept more than the bound";
}

/// Replies past the bound, whose clients all read, hold every connection's input between messages
/// for longer than a message may go without a byte. The server's sockets take little of a reply, so
/// that the rest waits in its queues however large the system lets send buffers grow: with 8 MiB a
/// socket, the replies below would never pass the bound, and nothing would hold the input.
class RepliesThatDrain : public HostilePeers {
 protected:
  static constexpr int kTimeout = 2;
  RepliesThatDrain()
      : HostilePeers({"-OAoutputMax", "16", "-OAreadTimeout", "2", "-OAsendbufsize", "65536"}) {}
};

TEST_F(RepliesThatDrain, LetAMessageBegunBeforeThemBeReadToItsEndAndAnswerItOnceTheyFit) {
  const Bytes body(64 << 10, 'b');
  const Bytes whole = server.request(9, "echo").octets(body).message();
  const auto half = whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2);
  wire::Peer begun(server.where.port);
  ASSERT_TRUE(begun.send(Bytes(whole.begin(), half)));
  std::this_thread::sleep_for(300ms);

  // 36 MiB of replies drained at 3 MiB/s stay past the 16 MiB bound for about 7 seconds.
  const Bytes large(12 * kMiB, 'r');
  std::vector<std::unique_ptr<SlowReader>> readers;
  for (std::uint32_t id = 1; id <= 3; ++id) {
    readers.push_back(std::make_unique<SlowReader>(
        server.where.port, server.request(id, "echo").octets(large).message(), kMiB));
  }
  std::this_thread::sleep_for(std::chrono::seconds(kTimeout) / 2);
  const auto drained = [&] {
    std::size_t taken = 0;
    for (const auto& reader : readers) taken += reader->received();
    return taken;
  };
  const std::size_t drained_before = drained();
  ASSERT_TRUE(begun.send(Bytes(half, whole.end())));
  Bytes reply = begun.receive(wire::kHeaderSize);
  const std::size_t drained_meanwhile = drained() - drained_before;
  ASSERT_EQ(reply.size(), wire::kHeaderSize) << "the connection of the message begun was closed";
  // The readers take 3 MiB a second together, and some 20 MiB of the 36 must go before the rest
  // fits the bound.
  std::printf(
      "  the readers took %.1f MiB of their replies before the message begun was answered\n",
      static_cast<double>(drained_meanwhile) / kMiB);
  EXPECT_GT(drained_meanwhile, 8 * kMiB) << "its reply was sent past the bound";
  const Bytes rest = begun.receive(wire::announced_size(reply));
  reply.insert(reply.end(), rest.begin(), rest.end());
  EXPECT_EQ(wire::Message(std::move(reply)).body.octets(), body);
  for (auto& reader : readers) {
    std::optional<wire::Message> answer = reader->answer();
    ASSERT_TRUE(answer) << "a reader was cut off";
    EXPECT_EQ(answer->body.octets(), large);
  }
}

/// A server that gives up a stalled message after a few seconds.
class SharedBudget : public HostilePeers {
 protected:
  static constexpr int kTimeout = 5;
  SharedBudget() : HostilePeers({"-OAreadTimeout", std::to_string(kTimeout)}) {}
};

TEST_F(SharedBudget, LargeMessagesThatArriveTogetherShareOneBudget) {
  constexpr std::size_t kLargestBody = 256 * kMiB;
  constexpr std::size_t kSent = 250 * kMiB;
  // What the server may hold beside the budget: its stages, its heap's own records, a sanitizer's
  // shadow of the bodies.
  constexpr std::size_t kBeside = 64 * kMiB;
  const std::size_t at_start = server.peak_memory();

  struct Sender {
    wire::Peer peer;
    std::size_t done = 0;
    bool open = true;
  };
  std::vector<Sender> senders;
  senders.reserve(4);
  for (int i = 0; i < 4; ++i) senders.push_back({wire::Peer(server.where.port)});
  Bytes chunk = wire::header(wire::Order::big, wire::kRequest, kLargestBody).bytes();
  chunk.resize(kMiB);
  wire::Peer other(server.where.port);

  for (std::uint32_t round = 1; round <= 100'000; ++round) {
    std::vector<pollfd> watched;
    for (const Sender& each : senders) {
      if (each.open && each.done < kSent) watched.push_back({each.peer.fd(), POLLOUT, 0});
    }
    if (watched.empty()) break;
    // A message that may take nothing waits until the stalled one that holds the budget is given
    // up, a time-out and a look of the clock after its last byte.
    ASSERT_GT(::poll(watched.data(), watched.size(), (2 * kTimeout + 5) * 1'000), 0)
        << "the server stopped reading";
    for (Sender& each : senders) {
      if (!each.open || each.done >= kSent) continue;
      // Past the first, the chunk's header is only more of the body.
      std::size_t at = each.done % kMiB;
      const std::size_t before = at;
      each.open =
          send_some(each.peer.fd(), chunk.data(), std::min(kMiB, at + kSent - each.done), at);
      each.done += at - before;
    }
    if (round % 256 == 0) {
      ASSERT_EQ(other.call(server.request(round, "add").u32(1)).status, 0u);
    }
  }

  const auto closed = std::count_if(senders.begin(), senders.end(), [](Sender& each) {
    return !each.open || (test::readable(each.peer.fd(), 0ms) && !each.peer.next());
  });
  EXPECT_GE(closed, 3) << "no more than one such message fits the budget";
  EXPECT_LT(server.peak_memory() - at_start, kLargestBody + kBeside);
  EXPECT_EQ(other.call(server.request(1, "_get_total").u32(0)).status, 0u);
}

}  // namespace
}  // namespace probe
