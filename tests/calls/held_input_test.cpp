// A server process whose clients leave long replies unread while their requests wait for the
// budget of bodies: room that comes back reaches them, whenever it comes, and no body that the
// server holds back keeps another from room that is free.

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <optional>
#include <thread>

#include "tests/calls/far_server.h"

namespace probe {
namespace {

using namespace std::chrono_literals;
using test::Bytes;

constexpr std::size_t kSmallBudget = 64 * kMiB;
// Far longer than each case takes while room reaches those that wait for it.
constexpr int kTimeout = 20;

/// An echo request whose body is exactly `body_size` bytes, and what it echoes.
struct SizedEcho {
  SizedEcho(const FarServer& server, std::uint32_t id, std::size_t body_size)
      : payload(body_size - (server.request(id, "echo").message().size() - wire::kHeaderSize + 4),
                'h'),
        message(server.request(id, "echo").octets(payload).message()) {}
  const Bytes payload;
  const Bytes message;
};

enum class RoomComes { before_the_replies_drain, after_the_replies_drain };

/// A small request comes whole and waits for the budget of small bodies, which 64 stalled bodies
/// fill; then its own client leaves a reply of 32 MiB unread; room comes back as one of the stalled
/// bodies ends, before or after the client reads that reply. Whether the request was served.
bool small_request_served(RoomComes when) {
  FarServer server({"-OAreadTimeout", std::to_string(kTimeout)});
  NamingServer far(std::string(32 * kMiB, 'n'));
  far.answering = false;
  wire::Peer client(server.where.port);
  // Its body counts against the budget of large bodies, and gives nothing back to the small ones.
  const Bytes relay =
      server.request(1, "relay").reference(far.named).raw(Bytes(2 * kMiB, 'r')).message();
  EXPECT_TRUE(client.send(relay));
  EXPECT_TRUE(test::eventually([&] { return far.asked == 1; }));

  // They leave less of the budget than the small request needs.
  const SizedEcho stalled_echo(server, 2, kSmallBudget / 64);
  std::vector<wire::Peer> stalled;
  for (int i = 0; i < 64; ++i) {
    stalled.emplace_back(server.where.port);
    const Bytes& all = stalled_echo.message;
    EXPECT_TRUE(stalled.back().send(Bytes(all.begin(), all.end() - 1)));
  }
  std::this_thread::sleep_for(1s);
  const Bytes small(200, 's');
  EXPECT_TRUE(client.send(server.request(3, "echo").octets(small)));
  std::this_thread::sleep_for(500ms);

  far.answering = true;
  EXPECT_TRUE(test::readable(client.fd()));
  std::this_thread::sleep_for(1s);
  const auto room_comes_back = [&] {
    EXPECT_TRUE(
        stalled.front().send(Bytes(stalled_echo.message.end() - 1, stalled_echo.message.end())));
    std::this_thread::sleep_for(1s);
  };
  if (when == RoomComes::before_the_replies_drain) room_comes_back();
  const std::optional<wire::Message> relayed = client.next();
  EXPECT_TRUE(relayed && relayed->id == 1);
  if (when == RoomComes::after_the_replies_drain) {
    std::this_thread::sleep_for(1s);
    room_comes_back();
  }
  const test::Clock::time_point since = test::Clock::now();
  std::optional<wire::Message> echoed = client.next();
  const bool served = echoed && echoed->id == 3 && echoed->body.octets() == small;
  std::printf("  room %s the replies drain: the small request was %s after %.1f s\n",
              when == RoomComes::before_the_replies_drain ? "before" : "after",
              served ? "served" : "refused", Seconds(test::Clock::now() - since).count());
  stalled.clear();
  server.expect_clean_end();
  return served;
}

TEST(HeldInput, ASmallRequestThatWaitsIsServedWhetherRoomComesBeforeOrAfterItsRepliesDrain) {
  EXPECT_TRUE(small_request_served(RoomComes::before_the_replies_drain));
  EXPECT_TRUE(small_request_served(RoomComes::after_the_replies_drain));
}

TEST(HeldInput, ABodyWhoseInputTheServerHoldsKeepsNoOtherFromRoomThatComesBack) {
  FarServer server({"-OAreadTimeout", std::to_string(kTimeout)});
  // Two requests in service hold 250 of the 256 MiB of large bodies.
  NamingServer kept("kept");
  NamingServer freed("freed");
  kept.answering = freed.answering = false;
  wire::Peer keeping(server.where.port);
  ASSERT_TRUE(keeping.send(
      server.request(1, "relay").reference(kept.named).raw(Bytes(230 * kMiB, 'k')).message()));
  ASSERT_TRUE(test::eventually([&] { return kept.asked == 1; }));
  wire::Peer freeing(server.where.port);
  ASSERT_TRUE(freeing.send(
      server.request(2, "relay").reference(freed.named).raw(Bytes(20 * kMiB, 'f')).message()));
  ASSERT_TRUE(test::eventually([&] { return freed.asked == 1; }));

  // C sends a request of 10 MiB whole, and leaves unread a reply of 32 MiB that comes meanwhile.
  NamingServer long_answer(std::string(32 * kMiB, 'n'));
  long_answer.answering = false;
  wire::Peer c(server.where.port);
  ASSERT_TRUE(c.send(server.request(3, "relay").reference(long_answer.named)));
  ASSERT_TRUE(test::eventually([&] { return long_answer.asked == 1; }));
  const Bytes c_body(10 * kMiB, 'c');
  std::jthread c_sending([&] { c.send(server.request(4, "echo").octets(c_body)); });
  std::this_thread::sleep_for(1s);
  long_answer.answering = true;
  ASSERT_TRUE(test::readable(c.fd()));
  std::this_thread::sleep_for(1s);

  // D, honest, sends 24 MiB, and 20 MiB of room come back.
  const Bytes d_body(24 * kMiB, 'd');
  std::optional<double> d_served_after;
  std::atomic<test::Clock::rep> room_back{0};
  std::jthread d_calling([&] {
    wire::Peer d(server.where.port);
    std::optional<wire::Message> reply =
        d.send(server.request(5, "echo").octets(d_body)) ? d.next() : std::nullopt;
    if (reply && reply->body.octets() == d_body) {
      const test::Clock::time_point since{test::Clock::duration(room_back.load())};
      d_served_after = Seconds(test::Clock::now() - since).count();
    }
  });
  std::this_thread::sleep_for(1s);
  room_back = test::Clock::now().time_since_epoch().count();
  freed.answering = true;
  d_calling.join();
  ASSERT_TRUE(d_served_after) << "D was refused";
  std::printf("  D was served %.1f s after the room came back, with -OAreadTimeout %d\n",
              *d_served_after, kTimeout);
  EXPECT_LT(*d_served_after, kTimeout) << "D waited for C's time-out";

  kept.answering = true;
  EXPECT_EQ(keeping.expect().id, 1u);
  EXPECT_EQ(freeing.expect().id, 2u);
  c_sending.join();
  const std::optional<wire::Message> c_relayed = c.next();
  EXPECT_TRUE(c_relayed && c_relayed->id == 3);
  std::optional<wire::Message> c_echoed = c.next();
  EXPECT_TRUE(c_echoed && c_echoed->body.octets() == c_body) << "C's request was refused";
  server.expect_clean_end();
}

}  // namespace
}  // namespace probe
