#include <sys/resource.h>
#include <sys/socket.h>

#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "orblib/base/src/net/priority_queue.h"
#include "orblib/base/src/net/tcp_stream.h"
#include "tests/base/fixtures.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/sockets.h"

namespace test {
namespace {

base::Ref<DSSet> set_of(int count) {
  auto set = base::make_ref<DSSet>(count);
  for (int i = 0; i < count; ++i) set->add(*new DSAddr(i, htonl(0x0A000000 + 7919 * i)));
  return set;
}

void expect_same_elements(const Object& received, const DSSet& sent) {
  const auto* set = base::object_cast<DSSet>(received.get());
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->size(), sent.size());
  EXPECT_TRUE(base::Ref(sent.differenceOf(*set))->isEmpty());
}

class Tcp : public testing::Test {
 protected:
  TcpStream connect() {
    EXPECT_EQ(stream.connect("localhost", listener.port()), 0);
    return listener.accept();
  }

  Object receive() { return Object(stream.receive(status)); }

  /// Leaves a frame half written, with far more to come than the sockets can hold.
  void stall() {
    const int small = 32 << 10;
    ASSERT_EQ(setsockopt(stream.fd(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small), 0);
    stream.blocking(0);
    ASSERT_EQ(stream.send(TAVString(std::string(8 << 20, 'x').c_str()), 0), -987);
  }

  const DSAddr address{7, "10.0.0.1"};
  const Bytes fields = hex("0a000001 00000007");
  TcpListener listener;
  KStcpstream stream{1024, 5};
  TcpStream peer = connect();
  int status = 1;
};

TEST_F(Tcp, ClassNumbersLastUntilTheConnectionIsClosed) {
  const Bytes wire = hex("0000001c") + kAddr + fields + hex("00000014") + class_number(0) + fields;
  for (int connection = 0; connection < 2; ++connection) {
    EXPECT_EQ(stream.send(address, 10), 0);
    EXPECT_EQ(stream.send(address, 10), 0);
    EXPECT_EQ(to_hex(peer.receive(wire.size())), to_hex(wire));
    peer.send(wire);
    EXPECT_TRUE(equal(receive(), address));
    EXPECT_TRUE(equal(receive(), address));
    EXPECT_EQ(stream.close(), 0);
    peer = connect();
  }
}

TEST_F(Tcp, TwoProcessesExchangeALargeSet) {
  Process echo({built("tests/bin/set_echo")});
  stream.close();
  ASSERT_EQ(stream.connect("127.0.0.1", std::stoi(echo.read_line())), 0);
  const auto set = set_of(50'000);
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(stream.send(*set, 10), 0);
    expect_same_elements(Object(stream.waitForObject(status, -1)), *set);
  }
  stream.close();
  EXPECT_EQ(echo.wait().status, 0);
}

TEST_F(Tcp, AFrameMayArriveByteByByte) {
  const auto set = set_of(300);
  const Bytes wire = frame(encoded(*set));
  stream.blocking(0);
  EXPECT_FALSE(receive());
  EXPECT_EQ(status, -992);
  Object received;
  for (std::size_t i = 0; i < wire.size(); ++i) {
    peer.send({wire[i]});
    ASSERT_TRUE(readable(stream.fd()));
    received = receive();
    ASSERT_EQ(status, i + 1 < wire.size() ? -1000 : 0);
  }
  expect_same_elements(received, *set);
}

TEST_F(Tcp, QueuedFramesLeaveByPriorityAndStayDecodable) {
  DSOrderedCltn list;
  list.add(*new DSAddr(1, 0U));
  list.add(*new DSAddr(2, 0U));
  const KSString first_five("first"), second_five("second"), later("later");
  const TAVString known("known");

  stall();
  EXPECT_EQ(stream.send(first_five, 5), -991);
  EXPECT_EQ(stream.send(address, 9), -991);
  EXPECT_EQ(stream.send(list, 1), -991);
  EXPECT_EQ(stream.send(second_five, 5), -991);
  EXPECT_EQ(stream.send(known, 3), -991);
  EXPECT_EQ(stream.send(later, 0), -990);
  stream.maxQueueSize(6);
  EXPECT_EQ(stream.send(later, 9), -991);

  KStcpstream reader;
  ASSERT_EQ(reader.attach(dup(peer.fd())), 0);
  std::vector<Object> received;
  std::thread reading([&] {
    while (Object object{reader.receive()}) received.push_back(std::move(object));
  });
  stream.blocking(1);
  EXPECT_EQ(stream.send(), -989);
  // These go by the numbers that the queued frames left behind, and by one that comes after them.
  const DSSet empty;
  const std::vector<const KSObject*> direct{&later, &address, &empty, &empty};
  for (const KSObject* object : direct) EXPECT_EQ(stream.send(*object, 0), 0);
  stream.close();
  reading.join();

  std::vector<const KSObject*> expected{&list, &known, &first_five, &second_five, &address, &later};
  expected.insert(expected.end(), direct.begin(), direct.end());
  ASSERT_EQ(received.size(), 1 + expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_TRUE(equal(received[i + 1], *expected[i])) << i;
  }
}

TEST_F(Tcp, ClosingDropsWhatWaits) {
  stall();
  EXPECT_EQ(stream.send(address, 0), -991);
  stream.close();
  peer = connect();
  EXPECT_EQ(stream.send(), -989);
}

TEST_F(Tcp, ABadFrameCostsOnlyItself) {
  const Bytes cut_short = frame(kSet + word(4) + word(2) + kAddr + fields);
  for (const Bytes& bad : {word(4), word(0), hex("80000000"), frame(kNull), cut_short}) {
    peer.send(bad + frame(kAddr + fields));
    EXPECT_FALSE(receive());
    EXPECT_EQ(status, -994);
    EXPECT_TRUE(equal(receive(), address));
  }
}

TEST_F(Tcp, ALengthWordAloneReservesNoMemory) {
  const auto peak_kilobytes = [] {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
  };
  const long before = peak_kilobytes();
  peer.send(hex("7fffffff") + Bytes(5000));
  peer.close();
  EXPECT_FALSE(receive());
  EXPECT_EQ(status, -996);
  EXPECT_LT(peak_kilobytes() - before, 100'000);
}

TEST_F(Tcp, WaitingEndsInTimeAndKeepsAPartialFrame) {
  stream.blocking(0);
  peer.send(hex("0000"));
  ASSERT_TRUE(readable(stream.fd()));
  EXPECT_EQ(stream.waitForObject(status, 0), nullptr);
  EXPECT_EQ(status, -986);
  peer.send(hex("001c") + kAddr + fields);
  EXPECT_TRUE(equal(Object(stream.waitForObject(status, 60)), address));
}

TEST_F(Tcp, WritingToAPeerThatLeftIsAnErrorNotASignal) {
  peer.close();
  EXPECT_TRUE(eventually([this] { return stream.send(address, 0) == -996; }));
  EXPECT_EQ(stream.send(address, 0), -996);
  EXPECT_TRUE(stream.is_open());
}

TEST_F(Tcp, GivesTheCodeOfEachMisuse) {
  EXPECT_EQ(stream.listen(0, "127.0.0.1"), -998);
  EXPECT_EQ(stream.attach(0), -998);
  stream.close();
  const int descriptors = open_descriptors(getpid());
  EXPECT_EQ(stream.close(), -999);
  EXPECT_EQ(stream.send(address, 0), -999);
  EXPECT_EQ(stream.acceptConnection(), nullptr);
  EXPECT_EQ(stream.attach(-1), -995);
  EXPECT_EQ(stream.connect("no-such-host.invalid", 9), -997);
  EXPECT_EQ(stream.connect("127.0.0.1", free_port()), -993);
  EXPECT_EQ(stream.listen(listener.port(), "127.0.0.1"), -993);
  EXPECT_EQ(stream.listen(0, "no-such-host.invalid"), -993);
  EXPECT_EQ(open_descriptors(getpid()), descriptors);
}

/// A queue of items that are their own priorities, added in this order.
std::unique_ptr<KSPriorityQueue> queue_of(const std::vector<unsigned char>& priorities) {
  auto queue = std::make_unique<KSPriorityQueue>(16);
  for (const unsigned char& priority : priorities) {
    EXPECT_EQ(queue->add(const_cast<unsigned char*>(&priority), priority), KSPriorityQueue::kOk);
  }
  return queue;
}

TEST(PriorityQueue, FindsASlotByBinarySearch) {
  const std::tuple<std::vector<unsigned char>, unsigned char, int> cases[] = {
      {{}, 5, 0},        {{5, 5, 5}, 5, 1}, {{5, 5, 5, 5}, 5, 1}, {{3, 7, 9}, 10, 0},
      {{3, 7, 9}, 7, 1}, {{3, 7, 9}, 5, 2}, {{3, 7, 9}, 1, 3},
  };
  for (const auto& [queued, priority, index] : cases) {
    EXPECT_EQ(queue_of(queued)->findIndexOf(priority), index) << int{priority};
  }
}

TEST(PriorityQueue, LetsTheLowestValueGoFirstAndEqualValuesInTheirOrder) {
  const std::pair<std::vector<unsigned char>, std::vector<std::size_t>> cases[] = {
      {{5, 1, 5, 3}, {1, 3, 0, 2}},
      {{5, 5, 5, 5}, {0, 1, 2, 3}},
  };
  for (const auto& [added, leaving] : cases) {
    const auto queue = queue_of(added);
    for (const std::size_t index : leaving) {
      int status = -1;
      EXPECT_EQ(queue->remove(status), &added[index]);
      EXPECT_EQ(status, KSPriorityQueue::kOk);
    }
  }
}

}  // namespace
}  // namespace test
