// An accepted connection whose peer does not read what it is sent.

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <algorithm>
#include <new>
#include <optional>
#include <thread>

#include "orblib/dispatch/src/dispatcher.h"
#include "orblib/tav/src/giop/body_budget.h"
#include "orblib/tav/src/giop/output_bound.h"
#include "orblib/tav/src/giop/output_queue.h"
#include "tests/giop/failing_allocation.h"
#include "tests/giop/failing_timer.h"
#include "tests/giop/links.h"

namespace {

using namespace test;

/// Counts the messages that the dispatcher has it read.
struct Reader : dpIOHandler {
  explicit Reader(TAVGIOPConn& reading) : conn(reading) {}
  int inputReady(int) override {
    if (const Received message = conn.try_receive()) ++seen;
    return 0;
  }
  TAVGIOPConn& conn;
  int seen = 0;
};

dpIOHandler* handler_of(int fd, dpDispatcher::DispatcherMask kind) {
  return dpDispatcher::instance()->handler(fd, kind);
}

/// Runs the dispatcher until the condition holds.
template <class Condition>
bool serve_until(Condition holds) {
  const auto deadline = Clock::now() + kPatience;
  while (!holds() && Clock::now() < deadline) {
    timeval slice{0, 2000};
    dpDispatcher::instance()->dispatch(&slice);
  }
  return holds();
}

/// A connection whose peer has stopped reading: more than the most it may hold is queued.
struct Flooded : Incoming {
  Flooded() {
    // Buffers of a fixed size, which the system does not grow while the peer does not read.
    constexpr int kFixed = 256 << 10;
    ::setsockopt(conn->fd(), SOL_SOCKET, SO_SNDBUF, &kFixed, sizeof kFixed);
    ::setsockopt(peer.fd(), SOL_SOCKET, SO_RCVBUF, &kFixed, sizeof kFixed);
    conn->serve(&reader);
    for (CORBA::ULong id = 0; conn->queued() <= TAVGIOPConn::kMostQueued && id < 1000; ++id) {
      GIOP::ReplyHeader header;
      header.request_id = id;
      const CORBA_MarshalOutBuffer_var reply = conn->create_reply({}, header);
      const Bytes results(64 << 10, static_cast<std::uint8_t>(id));
      reply->put(results.data(), results.size());
      conn->send_reply({}, header, reply, 0);
      sent = std::move(sent) + bytes_of(reply->buffer(), reply->length());
    }
  }

  Reader reader{*conn};
  Bytes sent;
};

TEST(Sending, WhatThePeerDoesNotTakeWaitsAndStopsItsRequests) {
  Flooded link;
  const int fd = link.conn->fd();
  ASSERT_GT(link.conn->queued(), TAVGIOPConn::kMostQueued);
  EXPECT_EQ(handler_of(fd, dpDispatcher::ReadMask), nullptr);
  EXPECT_EQ(handler_of(fd, dpDispatcher::WriteMask), link.conn.get());

  link.peer.send(wire::cancel_request(wire::Order::big, 1));
  ASSERT_TRUE(readable(fd));
  timeval none{};
  dpDispatcher::instance()->dispatch(&none);
  EXPECT_EQ(link.reader.seen, 0);

  // Once the peer reads, it gets every byte in order, and its request is read.
  Bytes received;
  {
    const std::jthread peer([&] { received = link.peer.receive(link.sent.size()); });
    EXPECT_TRUE(serve_until([&] { return link.conn->queued() == 0; }));
  }
  EXPECT_TRUE(received == link.sent);
  EXPECT_EQ(handler_of(fd, dpDispatcher::WriteMask), nullptr);
  EXPECT_EQ(handler_of(fd, dpDispatcher::ReadMask), &link.reader);
  EXPECT_TRUE(serve_until([&] { return link.reader.seen == 1; }));
}

TEST(Sending, PastTheBoundOfTheProcessTheQueueThatHoldsTheMostIsCutOff) {
  Flooded first;
  // Whatever the sockets take meanwhile, the queues stay past the bound until one goes. Only the
  // first's peer never reads, so its queue stalls, and it goes.
  TAVGIOPConn::most_queued_in_process(1);
  Flooded second;
  const int fd = first.conn->fd();
  Bytes received;
  {
    const std::jthread peer([&] { received = second.peer.receive(second.sent.size()); });
    EXPECT_TRUE(serve_until([&] { return !first.conn->is_open(); }));
    EXPECT_TRUE(serve_until([&] { return second.conn->queued() == 0; }));
  }
  EXPECT_TRUE(second.conn->is_open());
  EXPECT_TRUE(received == second.sent);

  EXPECT_EQ(first.conn->queued(), 0u);
  EXPECT_EQ(handler_of(fd, dpDispatcher::WriteMask), nullptr);
  EXPECT_EQ(handler_of(fd, dpDispatcher::ReadMask), &first.reader);
  EXPECT_THROW(first.conn->try_receive(), CORBA_COMM_FAILURE);
  const Bytes cut_short = first.peer.receive_to_end();
  EXPECT_LT(cut_short.size(), first.sent.size());
  EXPECT_TRUE(std::equal(cut_short.begin(), cut_short.end(), first.sent.begin()));

  // One message may go past the bound by itself.
  Incoming third;
  GIOP::ReplyHeader header;
  const CORBA_MarshalOutBuffer_var large = third.conn->create_reply({}, header);
  const Bytes results(std::size_t{6} << 20, 'l');
  large->put(results.data(), results.size());
  third.conn->send_reply({}, header, large, 0);
  EXPECT_GT(third.conn->queued(), 0u);
  EXPECT_TRUE(third.conn->is_open());
  EXPECT_TRUE(second.conn->is_open());
}

TEST(Sending, AQueueWhosePeerReadWhileTheProcessWasBusyIsNotCut) {
  Flooded hog;
  Flooded reader;
  // The reader's queue holds the most.
  for (CORBA::ULong id = 0; id < 8; ++id) {
    GIOP::ReplyHeader header;
    header.request_id = 1000 + id;
    const CORBA_MarshalOutBuffer_var reply = reader.conn->create_reply({}, header);
    const Bytes results(64 << 10, 'r');
    reply->put(results.data(), results.size());
    reader.conn->send_reply({}, header, reply, 0);
    reader.sent = std::move(reader.sent) + bytes_of(reply->buffer(), reply->length());
  }
  ASSERT_GT(reader.conn->queued(), hog.conn->queued());
  // Whatever the sockets take, the queues stay past the bound.
  TAVGIOPConn::most_queued_in_process(1);

  Bytes received;
  {
    const std::jthread peer([&] { received = reader.peer.receive(reader.sent.size()); });
    // Busy past the patience of the queues, while the reader's peer takes what its socket holds.
    std::this_thread::sleep_for(tav::OutputQueue::kStallTime + std::chrono::seconds(1));
    const Flooded newcomer;
    EXPECT_TRUE(reader.conn->is_open());
    EXPECT_TRUE(serve_until([&] { return reader.conn->queued() == 0; }));
    // The hog's socket may still take what the system moves on to its peer, and then no more.
    EXPECT_TRUE(serve_until([&] { return !hog.conn->is_open(); }));
  }
  EXPECT_TRUE(reader.conn->is_open());
  EXPECT_TRUE(received == reader.sent);
}

TEST(Sending, ARequestUnderWayAsTheRepliesPassTheBoundIsReadWholeAndWaitsWithItsShare) {
  tav::BodyBudget& budget = tav::BodyBudget::instance();
  Incoming asking;
  Reader reader{*asking.conn};
  asking.conn->serve(&reader);
  const Bytes request =
      wire::request(wire::Order::big, 1, {}, "put").octets(Bytes(64 << 10, 'a')).message();
  const std::size_t body = request.size() - wire::kHeaderSize;
  const auto middle = request.begin() + static_cast<std::ptrdiff_t>(request.size() / 2);
  asking.peer.send(Bytes(request.begin(), middle));
  ASSERT_TRUE(serve_until([&] { return budget.held() != 0; }));

  // Replies that their peers leave unread pass the bound while the body is under way.
  Flooded first;
  TAVGIOPConn::most_queued_in_process(1);
  Flooded second;
  ASSERT_TRUE(tav::OutputBound::holds_input());
  asking.peer.send(Bytes(middle, request.end()));
  ASSERT_TRUE(serve_until([&] { return budget.held() == body || reader.seen != 0; }));
  for (const auto until = Clock::now() + std::chrono::milliseconds(200); Clock::now() < until;) {
    timeval slice{0, 2000};
    dpDispatcher::instance()->dispatch(&slice);
  }
  EXPECT_EQ(reader.seen, 0) << "a request was served past the bound";
  EXPECT_EQ(budget.held(), body);

  // Once the replies have gone, it is served, and gives its share back.
  {
    const std::jthread first_peer([&] { first.peer.receive(first.sent.size()); });
    const std::jthread second_peer([&] { second.peer.receive(second.sent.size()); });
    EXPECT_TRUE(serve_until([&] { return reader.seen == 1; }));
  }
  EXPECT_EQ(budget.held(), 0u);
}

TEST(Sending, AReplyThatFindsNoMemoryToWaitEndsItsConnectionAndLeavesNoTrace) {
  // The list of queues that hold something has room left, so that only the queue's own store can
  // fail.
  { const Flooded first, second; }
  TAVGIOPConn::most_queued_in_process(1);
  const Bytes results(256 << 10, 'm');
  std::optional<Incoming> link;
  link.emplace();
  Reader reader(*link->conn);
  link->conn->serve(&reader);
  // A small socket, so that each reply waits; the queue's own store fills as they come and go.
  constexpr int kSmall = 4096;
  ::setsockopt(link->conn->fd(), SOL_SOCKET, SO_SNDBUF, &kSmall, sizeof kSmall);
  const GIOP::RequestHeader request;
  for (CORBA::ULong id = 0; id < 200 && FailingAllocations::refused() == 0; ++id) {
    GIOP::ReplyHeader header;
    header.request_id = id;
    const CORBA_MarshalOutBuffer_var reply = link->conn->create_reply({}, header);
    reply->put(results.data(), results.size());
    try {
      const FailingAllocations failing;
      link->conn->send_reply(request, header, reply, 0);
    } catch (const std::bad_alloc&) {
      // What was written of the reply is all the peer gets, and then the end.
      EXPECT_FALSE(link->conn->is_open());
      EXPECT_EQ(link->conn->queued(), 0u);
      EXPECT_LT(link->peer.receive_to_end().size(), reply->length());
      break;
    }
    Bytes received;
    {
      const std::jthread peer([&] { received = link->peer.receive(reply->length()); });
      ASSERT_TRUE(serve_until([&] { return link->conn->queued() == 0; }));
    }
    ASSERT_EQ(received.size(), reply->length());
  }
  ASSERT_GT(FailingAllocations::refused(), 0) << "every reply found the memory to wait";

  // The queues that remain are all that the bound looks at.
  link.reset();
  Flooded other;
  EXPECT_TRUE(serve_until([&] { return !other.conn->is_open(); }));
}

TEST(Sending, WhatTheSocketHasTakenOfTheLastMessageIsNotSparedTwice) {
  TAVGIOPConn::most_queued_in_process(std::size_t{1} << 20);
  Incoming link;
  constexpr int kFixed = 64 << 10;
  ::setsockopt(link.conn->fd(), SOL_SOCKET, SO_SNDBUF, &kFixed, sizeof kFixed);
  ::setsockopt(link.peer.fd(), SOL_SOCKET, SO_RCVBUF, &kFixed, sizeof kFixed);
  tav::OutputQueue queue(*link.conn);
  GIOP::ReplyHeader header;
  const CORBA_MarshalOutBuffer_var reply = link.conn->create_reply({}, header);
  const Bytes results(std::size_t{3} << 20, 'w');
  reply->put(results.data(), results.size());
  const std::size_t spared = reply->length();
  queue.push(reply, 0);
  EXPECT_FALSE(tav::OutputQueue::past_bound(&queue, spared));

  // The socket takes the first part of the very message that was spared.
  queue.write_to(*link.conn->transport());
  ASSERT_LT(queue.size(), spared);
  ASSERT_GT(queue.size(), 0u);
  EXPECT_FALSE(tav::OutputQueue::past_bound(&queue, spared));
  const auto long_after = tav::OutputQueue::Clock::now() + 2 * tav::OutputQueue::kStallTime;
  EXPECT_EQ(tav::OutputQueue::fullest_stalled(long_after, &queue, spared), nullptr);
  queue.clear();
}

TEST(Sending, ABoundWhoseLookCannotStartHoldsNoInputAndTriesAgainWithTheNextReply) {
  FailingTimer timers(0);
  TAVGIOPConn::most_queued_in_process(1);
  // The first reply past the bound finds no memory for the look; a later one starts it.
  Flooded first;
  ASSERT_TRUE(timers.failed());
  EXPECT_TRUE(tav::OutputBound::holds_input());
  // The peer never reads, so its queue stalls and the look cuts it, and then input goes on.
  EXPECT_TRUE(serve_until([&] { return !first.conn->is_open(); }));
  EXPECT_FALSE(tav::OutputBound::holds_input());
}

TEST(Sending, ABoundWhoseNextLookCannotStartLetsInputGo) {
  FailingTimer timers(1);
  TAVGIOPConn::most_queued_in_process(1);
  Flooded first;
  ASSERT_TRUE(tav::OutputBound::holds_input());
  // The first look comes before the queue has stalled, and cannot start the next.
  EXPECT_TRUE(serve_until([&] { return timers.failed(); }));
  EXPECT_FALSE(tav::OutputBound::holds_input());
  EXPECT_TRUE(first.conn->is_open());
  EXPECT_EQ(handler_of(first.conn->fd(), dpDispatcher::WriteMask), first.conn.get());
}

TEST(Sending, ClosingGivesUpWhatWaits) {
  Flooded link;
  const int fd = link.conn->fd();
  EXPECT_TRUE(link.conn->close());
  EXPECT_EQ(link.conn->queued(), 0u);
  EXPECT_EQ(handler_of(fd, dpDispatcher::WriteMask), nullptr);
  EXPECT_LT(link.peer.receive_to_end().size(), link.sent.size());
}

TEST(Sending, APeerThatLeavesIsFoundByTheNextRead) {
  Flooded link;
  const int fd = link.conn->fd();
  link.peer.close();
  EXPECT_TRUE(serve_until([&] { return handler_of(fd, dpDispatcher::WriteMask) == nullptr; }));
  EXPECT_EQ(link.conn->queued(), 0u);
  EXPECT_THROW(link.conn->try_receive(), CORBA_COMM_FAILURE);
}

/// Sends replies that the peer of `link` does not read until well more than the most that it may
/// hold is queued, so that its requests are no longer read, even after the socket takes some more.
/// Gives the bytes sent.
std::size_t flood(Incoming& link) {
  std::size_t sent = 0;
  constexpr int kFixed = 256 << 10;
  ::setsockopt(link.conn->fd(), SOL_SOCKET, SO_SNDBUF, &kFixed, sizeof kFixed);
  ::setsockopt(link.peer.fd(), SOL_SOCKET, SO_RCVBUF, &kFixed, sizeof kFixed);
  for (CORBA::ULong id = 0; link.conn->queued() <= 4 * TAVGIOPConn::kMostQueued && id < 1000;
       ++id) {
    GIOP::ReplyHeader header;
    header.request_id = id;
    const CORBA_MarshalOutBuffer_var reply = link.conn->create_reply({}, header);
    const Bytes results(64 << 10, 'r');
    reply->put(results.data(), results.size());
    link.conn->send_reply({}, header, reply, 0);
    sent += reply->length();
  }
  return sent;
}

TEST(Sending, AWaiterWhoseInputIsHeldKeepsNoOtherFromTheBudget) {
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  tav::BodyBudget& budget = tav::BodyBudget::instance();
  tav::BodyBudget::Share kept;
  tav::BodyBudget::Share freed;
  ASSERT_TRUE(budget.take_whole(kept, 230 * kMiB));
  ASSERT_TRUE(budget.take_whole(freed, 26 * kMiB));
  const auto waits = [](Incoming& link) {
    return serve_until([&] { return !handler_of(link.conn->fd(), dpDispatcher::ReadMask); });
  };

  // The first waits for the budget, and then its peer leaves its replies unread.
  Incoming held;
  Reader held_reader{*held.conn};
  held.conn->serve(&held_reader);
  held.peer.send(wire::header(wire::Order::big, wire::kRequest, 19 * kMiB).bytes() +
                 Bytes(64 << 10, 'h'));
  ASSERT_TRUE(waits(held));
  flood(held);
  ASSERT_GT(held.conn->queued(), 4 * TAVGIOPConn::kMostQueued);

  Incoming honest;
  Reader honest_reader{*honest.conn};
  honest.conn->serve(&honest_reader);
  const Bytes request =
      wire::request(wire::Order::big, 1, {}, "put").octets(Bytes(20 * kMiB)).message();
  const std::jthread sender([&] { honest.peer.send(request); });
  ASSERT_TRUE(waits(honest));

  freed.give_back();
  const bool served = serve_until([&] { return honest_reader.seen == 1; });
  // Or the sender would wait for ever.
  if (!served) ::shutdown(honest.peer.fd(), SHUT_RDWR);
  EXPECT_TRUE(served) << "the honest request stays unread while the budget has room for it";
}

TEST(Sending, ABodyReadWholeOutsideTheDispatcherLeavesNoWaiterBehindAFloodOfReplies) {
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  tav::BodyBudget& budget = tav::BodyBudget::instance();
  tav::BodyBudget::Share kept;
  ASSERT_TRUE(budget.take_whole(kept, 250 * kMiB));

  Incoming link;
  const int fd = link.conn->fd();
  Reader reader{*link.conn};
  link.conn->serve(&reader);
  {
    const Bytes request =
        wire::request(wire::Order::big, 1, {}, "put").octets(Bytes(10 * kMiB)).message();
    const std::jthread sender([&] { link.peer.send(request); });
    ASSERT_TRUE(serve_until([&] { return !handler_of(fd, dpDispatcher::ReadMask); }));
    // Room comes back, and the body is read whole outside the dispatcher before it hears of it.
    kept.give_back();
    const Received whole = link.conn->receive(30);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->type(), GIOP::Request);
  }

  // Replies that the peer leaves unread hold the input, and let it go once the peer reads them.
  const std::size_t sent = flood(link);
  ASSERT_EQ(handler_of(fd, dpDispatcher::ReadMask), nullptr);
  {
    const std::jthread peer([&] { link.peer.receive(sent); });
    EXPECT_TRUE(serve_until([&] { return link.conn->queued() == 0; }));
  }
  link.peer.send(wire::cancel_request(wire::Order::big, 2));
  EXPECT_TRUE(serve_until([&] { return reader.seen == 1; })) << "the connection reads no more";
}

}  // namespace
