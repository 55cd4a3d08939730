#include "orblib/base/src/net/udp_stream.h"
#include "tests/base/fixtures.h"
#include "tests/support/sockets.h"

namespace test {
namespace {

class Udp : public testing::Test {
 protected:
  Udp() { EXPECT_EQ(stream.bind(0, "127.0.0.1"), 0); }

  Object deliver(const Bytes& datagram) {
    peer.send(datagram, {.port = static_cast<std::uint16_t>(stream.port())});
    EXPECT_TRUE(readable(stream.fd()));
    return Object(stream.receive(status, &sender));
  }

  const TAVString hello{"hello"};
  const Bytes hello_frame = hex("00000024") + kTAVString + hex("00000006 'hello' 000000");
  KSudpstream stream;
  UdpSocket peer;
  int status = 1;
  sockaddr_in sender{};
};

TEST_F(Udp, EveryDatagramStandsAloneAndShowsNothingOfEarlierOnes) {
  ASSERT_EQ(stream.send("localhost", peer.port(), TAVString("a longer secret")), 0);
  peer.receive();
  ASSERT_EQ(stream.connect("127.0.0.1", peer.port()), 0);
  ASSERT_EQ(stream.send(hello), 0);
  EXPECT_EQ(to_hex(peer.receive().value().bytes), to_hex(hello_frame));
}

TEST_F(Udp, ReceivesFromAnyoneEvenWithAPeer) {
  ASSERT_EQ(stream.connect("127.0.0.1", 9), 0);
  EXPECT_TRUE(equal(deliver(hello_frame), hello));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(DSAddr(&sender).port(), peer.port());
}

TEST_F(Udp, GivesTheCodeOfEachMisuse) {
  EXPECT_EQ(stream.receive(), nullptr);
  EXPECT_EQ(stream.status(), -988);
  EXPECT_EQ(stream.bind(0, nullptr), -998);
  EXPECT_EQ(stream.send(hello), -995);
  stream.connect("127.0.0.1", peer.port());
  EXPECT_EQ(stream.send("127.0.0.1", 9, hello), -994);
  EXPECT_EQ(stream.close(), 0);
  EXPECT_EQ(stream.send(hello), -999);
  EXPECT_EQ(stream.connect("no-such-host.invalid", 9), -1000);
  EXPECT_EQ(stream.bind(peer.port(), "127.0.0.1"), -989);

  const auto close = [this] { EXPECT_EQ(stream.close(), -999); };
  EXPECT_EQ(standard_error_of(close), "");
  stream.messages(1);
  EXPECT_EQ(standard_error_of(close), "\nKSudpstream::close: File not open\n");
}

TEST_F(Udp, SendsNothingThatNobodyCouldReceive) {
  const std::string longest(8192 - 29, 'x');
  stream.connect("127.0.0.1", peer.port());
  EXPECT_EQ(stream.send(TAVString(longest.c_str()) & "x"), -997);
  EXPECT_EQ(stream.send(TAVString(longest.c_str())), 0);
  const Bytes datagram = peer.receive().value().bytes;
  EXPECT_EQ(datagram.size(), 8192U);
  EXPECT_TRUE(deliver(datagram));
  EXPECT_FALSE(deliver(datagram + word(0)));
}

/// A set whose `count` elements are pairs, each made by `fields` from the number of the one before.
template <class Fields>
Bytes chain_of_pairs(std::size_t count, Fields fields,
                     const Bytes& first = kAddr + word(0) + word(0)) {
  Bytes wire = kSet + word(0) + word(count + 1) + first;
  for (std::size_t i = 1; i <= count; ++i) {
    wire = wire + (i == 1 ? kAssoc : class_number(2)) + fields(i);
  }
  return wire;
}

TEST_F(Udp, RefusesHostileDatagramsAndThenTakesAGoodOne) {
  const Bytes one = word(16) + word(1);
  const Bytes address = kAddr + word(0) + word(0);
  const Bytes long_text = kTAVString + word(4000) + Bytes(3999, 'x') + Bytes(1);
  Bytes nested = kOrdered + one;
  for (int depth = 0; depth < 400; ++depth) nested = nested + class_number(0) + one;
  const auto doubling = [](std::size_t i) { return back_reference(i) + back_reference(i); };
  const auto linear = [](std::size_t i) { return back_reference(i) + back_reference(1); };

  const std::pair<const char*, Bytes> bodies[] = {
      {"no object", {}},
      {"null", kNull},
      {"class of the datagram before", class_number(0) + hex("00000001 00000000")},
      {"class without a reader", hex("':' 000000 0000000c 'DSResource' 0000")},
      {"over-long class name", hex("':' 000000") + word(300) + Bytes(300, 'x')},
      {"huge class name", hex("':' 000000 ffffffff")},
      {"huge string", kKSString + hex("ffffffff fffffffc")},
      {"string longer than announced", kKSString + hex("00000001 00000004 'abc' 00")},
      {"huge byte count", kTAVString + hex("fffffffe 'abc' 00")},
      {"no bytes", kTAVString + word(0)},
      {"no terminator", kTAVString + hex("00000004 'abcd'")},
      {"huge set", kSet + hex("ffffffff ffffffff") + address},
      {"huge list", kOrdered + hex("00000001 7fffffff") + address},
      {"null element", kSet + one + kNull},
      {"null key", kSet + one + kAssoc + kNull + address},
      {"uncounted element", kOrdered + one + kKSString + hex("00000000 00000004 00000000")},
      {"refused object named again",
       kAssoc + kKSString + hex("00000000 00000004 00000000") + back_reference(1)},
      {"dictionary of no pairs", kDictionary + one + address},
      {"collection within itself", kSet + one + back_reference(0)},
      {"member by value as payload", tagged("v1") + back_reference(2)},
      {"unknown back-reference", tagged("v1") + back_reference(3)},
      {"deep nesting", nested + address},
      {"deep chain of back-references", chain_of_pairs(300, linear)},
      {"exponential unfolding", chain_of_pairs(100, doubling)},
      {"a long text unfolded many times", chain_of_pairs(12, doubling, long_text)},
      {"damage after a foreign record", kAssoc + tagged("v2") + kNull + kAddr},
  };
  for (const auto& [name, body] : bodies) {
    EXPECT_FALSE(deliver(frame(body))) << name;
    EXPECT_EQ(status, -990) << name;
    EXPECT_TRUE(equal(deliver(hello_frame), hello)) << name;
  }
  for (const Bytes& unframed : {Bytes(), hex("00"), hello_frame + word(0)}) {
    EXPECT_FALSE(deliver(unframed));
    EXPECT_EQ(status, -990);
  }
  EXPECT_TRUE(deliver(frame(chain_of_pairs(12, doubling))));
  EXPECT_TRUE(deliver(frame(chain_of_pairs(4, doubling, long_text))));
  EXPECT_TRUE(deliver(frame(chain_of_pairs(100, linear))));
}

TEST_F(Udp, RefusesEveryTruncationAndSurvivesEveryChangedByte) {
  const Bytes body = kDictionary + word(4) + word(1) + kAssoc + kTAVString +
                     hex("00000002 'k' 000000") + tagged("v1") + back_reference(2);
  for (std::size_t size = 0; size < body.size(); ++size) {
    EXPECT_FALSE(deliver(frame(Bytes(body.begin(), body.begin() + size)))) << size;
    for (const std::uint8_t value : {0x00, 0x01, 0x05, 0x40, 0xff}) {
      Bytes changed = body;
      changed[size] = value;
      const bool accepted = deliver(frame(changed)) != nullptr;
      EXPECT_EQ(status, accepted ? 0 : -990);
    }
  }
  EXPECT_TRUE(deliver(frame(body)));
}

TEST_F(Udp, ARecordOfAForeignVersionArrivesWhateverFollowsItsTag) {
  EXPECT_FALSE(deliver(frame(tagged("v1") + word(0))));
  const Object record = deliver(frame(tagged("v2") + word(0)));
  ASSERT_EQ(status, 0);
  EXPECT_STREQ(dynamic_cast<Tagged&>(*record).tag.c_str(), "v2");
}

}  // namespace
}  // namespace test
