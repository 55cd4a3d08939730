/*
 * Plays a client by hand against an accepted connection, to check how GIOP messages are cut out of
 * the byte stream and how answers are laid out. Small inputs go through feed, which takes one turn
 * at them and gives null until a message is whole; large ones are sent from a second thread while
 * this one waits in receive. A bad body must leave the connection in step with the stream, while a
 * size past the limit ends it.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <thread>

#include "orblib/dispatch/src/dispatcher.h"
#include "tests/giop/links.h"

namespace {

using namespace test;
using wire::Order;

// The largest body a header may announce, 256 MiB: this size is accepted below, and one byte more
// closes the connection.
constexpr std::uint32_t kLargest = 256 << 20;

// The reference points into the message, so the message must outlive it; a message of another type
// raises std::bad_cast.
GIOP::RequestHeader& request_of(const Received& message) {
  return dynamic_cast<TAVGIOPRequest&>(*message).header();
}

CORBA::ULong cancelled_id(const Received& message) {
  return dynamic_cast<TAVGIOPCancelRequest&>(*message).request_id();
}

/// Sends bytes and gives the connection one turn at them.
Received feed(Incoming& link, const Bytes& bytes) {
  link.peer.send(bytes);
  // Waits for the bytes to arrive, so that a null result means an incomplete message rather than a
  // late one.
  EXPECT_TRUE(readable(link.conn->fd()));
  return link.conn->try_receive();
}

TEST(Reading, AMessageMayComeByteByByteInEitherOrder) {
  Incoming link;
  for (const Order order : wire::kBothOrders) {
    const Bytes bytes = wire::request(order, 7, hex("'key'"), "add").f64(2.5).message();
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) ASSERT_FALSE(feed(link, {bytes[i]})) << i;
    const Received message = feed(link, {bytes.back()});
    ASSERT_TRUE(message);
    EXPECT_EQ(message->message_header().message_size, bytes.size() - wire::kHeaderSize);
    EXPECT_EQ(request_of(message).request_id, 7u);
    EXPECT_STREQ(request_of(message).operation_name, "add");
    double argument = 0;
    *message->buffer() >> argument;
    EXPECT_EQ(argument, 2.5);
  }
}

TEST(Reading, AStreamOfAllSizesKeepsItsBytesAndOrder) {
  std::vector<Bytes> payloads;
  // Sizes from 0 to 899 in a scattered order, as 24 gives 888 and 25 gives 25, so that message
  // boundaries fall at changing places in the stream.
  for (std::uint32_t i = 0; i < 300; ++i) payloads.emplace_back(i * 37 % 900);
  for (const std::size_t size : {16'300, 16'384, 70'000, 2 << 20, 9 << 20, 0}) {
    payloads.emplace_back(size);
  }
  Bytes stream;
  for (std::uint32_t id = 0; Bytes & payload : payloads) {
    // The pattern starts at the message's id and repeats every 251 bytes, so a block put 16384
    // bytes out of place shows, since 16384 % 251 is 69.
    for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = (i + id) % 251;
    const Order order = wire::kBothOrders[id % 2];
    stream = std::move(stream) + wire::request(order, id++, {}, "put").octets(payload).message();
  }

  Incoming link;
  // The stream runs past 11 MiB, so a send on this thread could block for ever with nobody
  // reading.
  const std::jthread sender([&] { link.peer.send(stream); });
  for (std::uint32_t id = 0; id < payloads.size(); ++id) {
    const Received message = link.conn->receive(30);
    CORBA_OctetSequence payload;
    *message->buffer() >> payload;
    EXPECT_EQ(request_of(message).request_id, id);
    EXPECT_TRUE(bytes_of(payload) == payloads[id]) << id;
  }
}

TEST(Reading, WhatIsNotGiopOnePointZeroIsReportedBeforeItsBodyAndSkipped) {
  Incoming link;
  // Version 1.1, version 2.0 in little-endian order, and a wrong magic, each announcing five bytes
  // of body. The header alone gives the report; 'abc' and 'de' must then be skipped before the
  // cancel request is found.
  for (const char* header :
       {"'GIOP' 0101 00 00 00000005", "'GIOP' 0200 01 05 05000000", "'GIOX' 0100 00 01 00000005"}) {
    const Received foreign = feed(link, hex(header));
    ASSERT_TRUE(foreign) << header;
    EXPECT_FALSE(foreign->message_header().is_supported());
    EXPECT_EQ(foreign->buffer(), nullptr);
    EXPECT_FALSE(feed(link, hex("'abc'")));
    link.peer.send(hex("'de'") + wire::cancel_request(Order::big, 3).message());
    EXPECT_EQ(cancelled_id(link.conn->receive(30)), 3u);
  }
}

TEST(Reading, GarbageIsAnsweredAndThenEndsTheConnection) {
  Incoming link;
  ASSERT_TRUE(feed(link, bytes_of("GET / HTTP/1.0\r\n\r\n")));
  link.conn->send_error(0);
  EXPECT_THROW(link.conn->try_receive(), CORBA_COMM_FAILURE);
  EXPECT_EQ(link.peer.receive_to_end(), hex("'GIOP' 0100 01 06 00000000"));
}

TEST(Reading, AMalformedBodyCostsOnlyItsOwnMessage) {
  Incoming link;
  EXPECT_THROW(feed(link, wire::header(Order::big, wire::kRequest).message()), CORBA_MARSHAL);
  EXPECT_THROW(feed(link, wire::header(Order::big, wire::kReply).u32(~0u).message()),
               CORBA_MARSHAL);
  // Reply status 4 and locate status 3 are each one past the last that GIOP 1.0 defines.
  EXPECT_THROW(feed(link, wire::reply(Order::little, 1, 4).message()), CORBA_BAD_PARAM);
  EXPECT_THROW(feed(link, wire::locate_reply(Order::big, 1, 3).message()), CORBA_BAD_PARAM);
  EXPECT_EQ(feed(link, wire::header(Order::big, 9).u32(1).message())->type(), 9u);
  EXPECT_EQ(cancelled_id(feed(link, wire::cancel_request(Order::little, 3).message())), 3u);
}

TEST(Reading, AnAnnouncedSizeCommitsNoMemory) {
  const auto peak_kilobytes = [] {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
  };
  const long before = peak_kilobytes();
  // Eight headers announce 2 GiB together, and four bytes of each body follow. ru_maxrss counts
  // kilobytes on Linux, so the peak must grow by less than 32 MiB.
  Incoming links[8];
  for (Incoming& link : links) {
    EXPECT_FALSE(feed(link, wire::header(Order::big, wire::kRequest, kLargest).u32(0).bytes()));
  }
  EXPECT_LT(peak_kilobytes() - before, 32 << 10);
}

TEST(Reading, AnOversizedMessageClosesTheConnection) {
  for (const std::uint32_t size : {kLargest + 1, ~0u}) {
    Incoming link;
    EXPECT_THROW(feed(link, wire::header(Order::little, wire::kRequest, size).bytes()),
                 CORBA_COMM_FAILURE);
    EXPECT_FALSE(link.peer.next());
  }
}

TEST(Reading, ABodyHoldsWhatHasArrivedOfItUntilItsMessageGoes) {
  tav::BodyBudget& budget = tav::BodyBudget::instance();
  const Bytes message = wire::request(Order::big, 1, {}, "put").octets(Bytes(3 << 20)).message();
  const Bytes start(message.begin(), message.begin() + (64 << 10));
  const Bytes rest(message.begin() + start.size(), message.end());
  // The budget counts body bytes without the twelve of the header: the first 64 KiB hold 65524 of
  // them.
  const std::size_t body = message.size() - wire::kHeaderSize;
  const std::size_t arrived = start.size() - wire::kHeaderSize;

  Incoming finished;
  EXPECT_FALSE(feed(finished, start));
  EXPECT_EQ(budget.held(), arrived);
  {
    Incoming dropped;
    EXPECT_FALSE(feed(dropped, start));
    Incoming closed;
    EXPECT_FALSE(feed(closed, start));
    EXPECT_EQ(budget.held(), 3 * arrived);
    closed.conn->close();
    EXPECT_EQ(budget.held(), 2 * arrived);
  }
  EXPECT_EQ(budget.held(), arrived);

  const std::jthread sender([&] { finished.peer.send(rest); });
  {
    const Received request = finished.conn->receive(30);
    EXPECT_EQ(request_of(request).request_id, 1u);
    // The finished message now holds the share for its whole body, until the inner block ends.
    EXPECT_EQ(budget.held(), body);
  }
  EXPECT_EQ(budget.held(), 0u);
}

/// Takes a message for each call and, at the first, waits for the others from inside its work.
struct NestingServer : dpIOHandler {
  // The first call stays in the loop, and later messages arrive through nested calls, which return
  // at once because seen has more than one. The loop counts on dispatch to take the time spent off
  // seconds, so that a lost message ends it.
  int inputReady(int) override {
    const Received message = conn->try_receive();
    if (!message) return 0;
    seen.push_back(cancelled_id(message));
    if (seen.size() > 1) return 0;
    for (long seconds = 20, micro = 0; seen.size() < 3 && seconds > 0;) {
      dpDispatcher::instance()->dispatch(seconds, micro);
    }
    return 0;
  }

  TAVGIOPConn* conn = nullptr;
  std::vector<CORBA::ULong> seen;
};

TEST(Reading, MessagesReadAheadReachANestedWait) {
  Incoming link;
  NestingServer server;
  server.conn = link.conn.get();
  link.conn->serve(&server);
  Bytes together;
  for (const int id : {1, 2, 3})
    together = together + wire::cancel_request(Order::big, id).message();
  // One send puts all three where a single read can take them, leaving the socket nothing more to
  // report; the nested dispatch must still bring those read ahead.
  link.peer.send(together);
  dpDispatcher::instance()->dispatch();
  EXPECT_EQ(server.seen, (std::vector<CORBA::ULong>{1, 2, 3}));
}

TEST(Reading, ARequestGivenBackIsReadAnewAndWhatOthersHoldIsLeftAlone) {
  Incoming link;
  const Bytes large(5000, 'x');
  // Each is read into the one before it, if any, which the reader got back.
  const struct {
    Bytes key;
    const char* operation;
    Bytes principal;
    bool hold_principal;
  } requests[] = {
      {hex("'key1'"), "first", hex("'me'"), false},  {hex("'k2'"), "second", {}, true},
      {hex("'key3'"), "third", hex("'you'"), false}, {large, "fourth", large, false},
      {hex("'k5'"), "fifth", hex("'us'"), false},
  };
  // The second request's principal is kept by a reference of its own while later requests are read
  // into recycled messages, which must leave it unchanged.
  std::vector<CORBA_OctetSequence_var> held;
  std::vector<Bytes> held_bytes;
  for (std::uint32_t id = 0; const auto& sent : requests) {
    const Order order = wire::kBothOrders[id % 2];
    Received message =
        feed(link, wire::request(order, id, sent.key, sent.operation, id % 2 == 0, sent.principal)
                       .u32(id)
                       .message());
    ASSERT_TRUE(message) << id;
    const GIOP::RequestHeader& header = request_of(message);
    EXPECT_EQ(header.request_id, id);
    EXPECT_EQ(header.response_expected, id % 2 == 0);
    EXPECT_EQ(header.service_context.length(), 0u);
    EXPECT_TRUE(bytes_of(*header.object_key) == sent.key) << id;
    EXPECT_STREQ(header.operation_name, sent.operation);
    EXPECT_STREQ(header.operation.in(), sent.operation);
    EXPECT_TRUE(bytes_of(*header.requesting_principal) == sent.principal) << id;
    CORBA::ULong argument = 0;
    *message->buffer() >> argument;
    EXPECT_EQ(argument, id);
    if (sent.hold_principal) {
      held.emplace_back(CORBA_OctetSequence::_duplicate(header.requesting_principal.get()));
      held_bytes.push_back(sent.principal);
    }
    link.conn->recycle(std::move(message));
    ++id;
  }
  for (std::size_t i = 0; i < held.size(); ++i) EXPECT_TRUE(bytes_of(*held[i]) == held_bytes[i]);
}

TEST(Answers, HaveTheirExactBytes) {
  Incoming link;
  GIOP::ReplyHeader reply;
  reply.request_id = 5;
  reply.reply_status = GIOP::USER_EXCEPTION;
  CORBA_MarshalOutBuffer_var buffer = link.conn->create_reply({}, reply);
  *buffer << CORBA::Octet{9};
  // The size 0d is 13: an empty service context list, the id and the status take four bytes each,
  // and the octet one.
  link.conn->send_reply({}, reply, buffer, 0);
  EXPECT_EQ(link.peer.expect().bytes,
            hex("'GIOP' 0100 01 01 0d000000 00000000 05000000 01000000 09"));

  const GIOP::LocateReplyHeader located{6, GIOP::OBJECT_HERE};
  buffer = link.conn->create_locate_reply({}, located);
  link.conn->send_locate_reply({}, located, buffer, 0);
  EXPECT_EQ(link.peer.expect().bytes, hex("'GIOP' 0100 01 04 08000000 06000000 01000000"));

  link.conn->send_close(0);
  EXPECT_TRUE(link.conn->close());
  EXPECT_EQ(link.peer.receive_to_end(), hex("'GIOP' 0100 01 05 00000000"));
  // After closing, a further close message is quietly dropped, while an error message raises.
  EXPECT_NO_THROW(link.conn->send_close(0));
  EXPECT_THROW(link.conn->send_error(0), CORBA_COMM_FAILURE);
}

}  // namespace
