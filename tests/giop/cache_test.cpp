/*
 * Opens real connections through the process's one outgoing factory and checks which of them it
 * shares, keeps, evicts or closes. A test drops its reference through `release`, then reads the
 * result from the factory's count and from the peer, whose `next()` turns false once the
 * connection has ended. Limits and cached connections outlive a test, so the fixture resets both
 * before and after each one.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include "orblib/dispatch/src/dispatcher.h"
#include "orblib/tav/src/giop/message_buffers.h"
#include "orblib/tav/src/iop/util.h"
#include "orblib/tav/src/settings/global_table.h"
#include "tests/giop/links.h"

namespace {

using namespace test;

/// Lets the clock move on, so that two uses never tie.
void next_microsecond() {
  const timeval start = dpTimerQueue::currentTime();
  while (TAVUtil::compare_time(start, dpTimerQueue::currentTime()) == 0) continue;
}

class Cache : public testing::Test {
 protected:
  Cache() { reset(); }
  ~Cache() override { reset(); }

  // Collection has to run while the idle time is 0: with 300 already restored, connections just
  // used would stay for the next test.
  void reset() {
    factory.conn_idle(0);
    factory.garbage_collect();
    factory.conn_idle(300);
    factory.max_conn(0);
  }

  // The clock moves on first, so releases have distinct times and "the oldest" names exactly one
  // connection.
  static void release(Outgoing& link) {
    next_microsecond();
    link.conn = nullptr;
  }

  static void send_oneway(Outgoing& link) {
    next_microsecond();
    link.conn->send_request(0, link.request(0), false, 0, nullptr);
    link.peer.expect();
  }

  TAVGIOPConnFactory& factory = giop_factory();
};

TEST_F(Cache, SharesAndRevivesAConnection) {
  Outgoing link;
  const TAVGIOPConn* first = link.conn.get();
  link.ask();
  EXPECT_EQ(connect_to(link.server).get(), first);
  release(link);
  link.conn = connect_to(link.server);
  EXPECT_EQ(link.ask(), 1u);
  EXPECT_EQ(factory.connection_count(), 1u);

  // With an idle time of 0, the release itself closes the connection, without a call to
  // `garbage_collect`.
  factory.conn_idle(0);
  release(link);
  EXPECT_FALSE(link.peer.next());
  EXPECT_EQ(factory.connection_count(), 0u);
}

TEST_F(Cache, ACachedBufferKeepsItsConnectionUntilItIsReused) {
  const auto cached_buffer = [] {
    return TAV_var(TAVMarshalOutBuffer::create(100, TAVGlobalTable::instance()));
  };
  factory.conn_idle(0);
  Outgoing link;
  // The buffer takes over the reference and goes back to its cache at the end of this statement,
  // still holding the connection; the next `create` clears it.
  cached_buffer()->conn(link.conn.release());
  EXPECT_EQ(factory.connection_count(), 1u);
  EXPECT_EQ(cached_buffer()->conn(), nullptr);
  EXPECT_EQ(factory.connection_count(), 0u);
}

TEST_F(Cache, ASixthIdleConnectionEvictsTheOldest) {
  Outgoing links[6];
  // Link 3 goes first, so eviction by order of opening or by index would pick the wrong one.
  for (const int i : {3, 0, 1, 2, 4}) release(links[i]);
  EXPECT_EQ(factory.connection_count(), 6u);
  release(links[5]);
  EXPECT_EQ(factory.connection_count(), 5u);
  EXPECT_FALSE(links[3].peer.next());
}

TEST_F(Cache, AgedConnectionsGoOnceFiveAreIdle) {
  factory.conn_idle(1);
  Outgoing links[5];
  for (const int i : {0, 1, 2, 3}) release(links[i]);
  TAVUtil::sleep(1050);
  factory.garbage_collect();
  // Four idle and one in use: all four are past 1 s, but stay while fewer than five are idle. The
  // fifth release lets them go, and only the link just released remains.
  EXPECT_EQ(factory.connection_count(), 5u);
  release(links[4]);
  EXPECT_EQ(factory.connection_count(), 1u);
}

TEST_F(Cache, TheLimitTakesIdleConnectionsFirstAndNeverOneInUse) {
  factory.max_conn(2);
  Outgoing active;
  Outgoing idle;
  release(idle);
  Outgoing third;
  EXPECT_FALSE(idle.peer.next());

  active.ask();
  third.ask();
  EXPECT_THROW(Outgoing(), CORBA_NO_RESOURCES);
  EXPECT_TRUE(active.conn->is_open() && third.conn->is_open());
}

TEST_F(Cache, TheLimitClosesTheConnectionWithTheOldestMessage) {
  factory.max_conn(2);
  Outgoing older;
  Outgoing newer;
  // This makes `newer` the longest without a message although it was opened later, so `third`
  // displaces `newer`.
  send_oneway(older);
  Outgoing third;
  EXPECT_TRUE(older.conn->is_open());
  EXPECT_THROW(send_oneway(newer), CORBA_COMM_FAILURE);
  EXPECT_EQ(factory.connection_count(), 2u);
}

TEST_F(Cache, AClosedConnectionLeavesTheNextOwnerOfItsDescriptorAlone) {
  Outgoing closed;
  const int fd = closed.conn->fd();
  closed.conn->link(nullptr);
  // Made before the descriptor is freed, or the listener would take the lowest free number instead
  // of `successor`.
  const TcpListener server;
  ASSERT_TRUE(factory.detach_aged_conn());

  const Conn successor = connect_to(server);
  ASSERT_EQ(successor->fd(), fd);
  successor->link(nullptr);
  release(closed);
  EXPECT_EQ(dpDispatcher::instance()->handler(fd, dpDispatcher::ReadMask), successor.get());
}

TEST_F(Cache, KeepsNoAcceptedConnection) {
  Incoming link;
  EXPECT_EQ(factory.connection_count(), 0u);
  link.conn = nullptr;
  EXPECT_FALSE(link.peer.next());
}

TEST_F(Cache, ADescriptorBeyondTheDispatchersRangeIsClosed) {
  rlimit limit{};
  ::getrlimit(RLIMIT_NOFILE, &limit);
  limit.rlim_cur = limit.rlim_max;
  ::setrlimit(RLIMIT_NOFILE, &limit);
  TcpListener listener;
  wire::Peer peer(listener.port());
  const int high = ::fcntl(listener.accept().fd(), F_DUPFD, dpFdMask::kCapacity);
  if (high < 0) GTEST_SKIP() << "this process may not have so many descriptors";

  const TAV_var<TAVTCPConn> transport = new TAVTCPConn;
  transport->attach(high);
  // The peer sees the end while `transport` still holds its reference, so the refusal itself
  // closes the descriptor.
  EXPECT_THROW(factory.create(transport.get()), CORBA_NO_RESOURCES);
  EXPECT_FALSE(peer.next());
}

TEST_F(Cache, ATagWithoutATransportHasNoFactory) {
  EXPECT_THROW(TAVGIOPConnFactory::instance(IOP::TAG_MRVN_LOCATOR), CORBA_INITIALIZE);
  EXPECT_EQ(TAVGIOPConnFactory::conn_instance({IOP::TAG_MRVN_LOCATOR, {}}, 0), nullptr);
}

}  // namespace
