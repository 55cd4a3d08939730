#include "tests/agent/client.h"
#include "tests/agent/wire.h"
#include "tests/support/sockets.h"

namespace test {
namespace {

using namespace agent_wire;

struct Prober : DSVerify {
  void isAlive() override { outcome = "alive"; }
  void notResponding() override { outcome = "silent"; }
  void isDown() override { outcome = "down"; }

  std::string await_outcome() {
    dispatch_until([this] { return !outcome.empty(); });
    return std::exchange(outcome, "");
  }

  std::string outcome;
};

TEST(Verify, AnswersEveryRequestAndNothingElse) {
  DSVerify server;
  ASSERT_EQ(server.bind(0, "127.0.0.1"), 0);
  EXPECT_EQ(base::Ref(server.addr())->port(), server.port());
  UdpSocket peer;
  const Bytes cookie = hex("00000004 01020304");
  for (const Bytes& message :
       {reply(1, 4, 1), agent_message(2, 6),
        kRequest + kVersion + word(1) + word(3) + cookie + word(11) + kNull}) {
    peer.send(frame(message), {.port = static_cast<std::uint16_t>(server.port())});
  }
  ASSERT_TRUE(dispatch_until([&] { return readable(peer.fd(), Duration(0)); }));
  const Bytes answer = peer.receive().value().bytes;
  EXPECT_EQ(answer, frame(kReply + kVersion + word(2) + word(number_of(answer)) + cookie + word(4) +
                          word(3) + word(0) + kNull));
}

TEST(Verify, HasOneUseAtATime) {
  DSVerify server, rival;
  server.bind(0, "127.0.0.1");
  EXPECT_EQ(server.bind(0), 100);
  EXPECT_EQ(server.verify(DSAddr(1, "127.0.0.1")), 100);
  EXPECT_EQ(rival.bind(server.port(), "127.0.0.1"), 103);
  EXPECT_EQ(rival.port(), 0);
  EXPECT_EQ(rival.addr(), nullptr);
}

TEST(Verify, AProbeEndsInOneOfThreeWays) {
  Prober prober;
  EXPECT_EQ(prober.verify(DSAddr(0, "127.0.0.1")), 102);
  EXPECT_EQ(prober.await_outcome(), "down");

  DSVerify server;
  server.bind(0, "127.0.0.1");
  EXPECT_EQ(prober.verify(DSAddr(server.port(), "127.0.0.1")), 0);
  EXPECT_EQ(prober.await_outcome(), "alive");

  base::set_agent_second(1);
  UdpSocket deaf;
  EXPECT_EQ(prober.verify(DSAddr(deaf.port(), "127.0.0.1")), 0);
  EXPECT_EQ(prober.await_outcome(), "silent");
  int probes = 0;
  while (deaf.receive(Duration(0))) ++probes;
  EXPECT_EQ(probes, 5);
}

}  // namespace
}  // namespace test
