/*
 * Plays a server by hand against the client side of a connection. A test usually calls ask, which
 * sends a request and has the peer take it, then writes reply bytes through the peer and collects
 * them with result. The bytes wait in the socket until a wait or a poll reads them, so one thread
 * is enough unless the data is larger than the sockets hold. Replies are matched to callers by
 * request id, and the tests fix which failures cost one call and which cost the connection.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <thread>
#include <vector>

#include "orblib/base/src/process/scope.h"
#include "orblib/dispatch/src/dispatcher.h"
#include "orblib/tav/src/iop/util.h"
#include "orblib/tav/src/settings/global_table.h"
#include "tests/giop/links.h"
#include "tests/support/soon.h"

namespace {

using namespace test;
using wire::Order;

dpIOHandler* handler_of(int fd) {
  return dpDispatcher::instance()->handler(fd, dpDispatcher::ReadMask);
}

TEST(Replies, FindTheirRequestsInAnyOrder) {
  Outgoing link;
  EXPECT_EQ(link.ask(), 0u);
  EXPECT_EQ(link.ask(), 1u);
  EXPECT_EQ(link.ask(), 2u);
  // Id 2 is still awaited, so a second request under it is refused; with calls outstanding the
  // connection also declines to close.
  EXPECT_THROW(link.conn->send_request(2, link.request(2), true, 0, nullptr), CORBA_BAD_PARAM);
  EXPECT_FALSE(link.conn->poll_reply(0));
  EXPECT_FALSE(link.conn->close());

  // Nobody asked for 99, so that reply is dropped. The wait for 0 reads past the reply to 2, which
  // is kept and so counts as received before anyone collects it.
  link.peer.send(
      wire::reply(Order::big, 99).message() + wire::reply(Order::little, 2).u32(12).message() +
      wire::reply(Order::big, 0).u32(10).message() + wire::reply(Order::big, 1).u32(11).message());
  EXPECT_EQ(link.result(0), 10u);
  EXPECT_TRUE(link.conn->is_reply_received(2));
  EXPECT_EQ(link.result(1), 11u);
  EXPECT_EQ(link.result(2), 12u);
  EXPECT_FALSE(link.conn->inUse());
  EXPECT_THROW(link.result(2), CORBA_OBJECT_NOT_EXIST);
}

TEST(Replies, AReplyGivenBackIsReadAnewUnlessSomeoneStillHoldsIt) {
  Outgoing link;
  const auto next_reply = [&](Order order, std::uint32_t status, CORBA::ULong number) {
    const CORBA::ULong id = link.ask();
    link.peer.send(wire::reply(order, id, status).u32(number).message());
    return Received(link.conn->receive_reply(id, 30));
  };
  const auto header_of = [](const Received& reply) -> const GIOP::ReplyHeader& {
    return dynamic_cast<TAVGIOPReply&>(*reply).header();
  };

  link.conn->recycle(next_reply(Order::big, wire::kNoException, 10));
  Received held = next_reply(Order::little, wire::kUserException, 11);
  EXPECT_EQ(header_of(held).request_id, 1u);
  EXPECT_EQ(header_of(held).reply_status, GIOP::USER_EXCEPTION);
  // The connection gets a second reference while held keeps the first, so it must not read the
  // next reply into this message. The later checks on held show that it did not.
  link.conn->recycle(Received::share(held.get()));

  const Received last = next_reply(Order::big, wire::kNoException, 12);
  EXPECT_EQ(header_of(last).request_id, 2u);
  EXPECT_EQ(header_of(last).reply_status, GIOP::NO_EXCEPTION);
  EXPECT_EQ(header_of(held).request_id, 1u);
  const auto number_in = [](const Received& reply) {
    CORBA::ULong number = 0;
    *reply->buffer() >> number;
    return number;
  };
  EXPECT_EQ(number_in(held), 11u);
  EXPECT_EQ(number_in(last), 12u);
}

TEST(Replies, ComeBackFromAnInvocation) {
  Outgoing link;
  // The reply is already on its way when invoke sends the request, since this one thread cannot
  // answer during the call.
  link.peer.send(wire::reply(Order::big, 7).message());
  const Received reply = link.conn->invoke(7, link.request(7), 30);
  EXPECT_EQ(TAVGIOPConn::get_req_num(reply.get()), 7u);
  EXPECT_EQ(link.peer.expect().operation, "op");
  EXPECT_FALSE(link.conn->inUse());
}

TEST(Replies, ThatWaitToBeCollectedAreNeverRefusedForWhatTheyHoldTogether) {
  // More than the process's whole budget for bodies, collected the last first.
  constexpr int kCalls = 8;
  constexpr std::size_t kSize = std::size_t{40} << 20;
  Outgoing link;
  std::vector<CORBA::ULong> ids;
  // Eight replies of 40 MiB make 320 MiB. Collecting the last first makes the connection read and
  // hold the other seven, so refusing or pausing one for want of budget would fail or block that
  // wait.
  for (int i = 0; i < kCalls; ++i) ids.push_back(link.ask());
  const std::jthread answers([&] {
    for (const CORBA::ULong id : ids) {
      link.peer.send(wire::reply(Order::big, id).u32(id + 10).raw(Bytes(kSize, 'r')).message());
    }
  });
  for (auto id = ids.rbegin(); id != ids.rend(); ++id) EXPECT_EQ(link.result(*id), *id + 10);
  EXPECT_FALSE(link.conn->inUse());
}

TEST(Replies, OneLargerThanAnyBodyMayBeFailsOnlyItsOwnCall) {
  constexpr std::size_t kSize = std::size_t{300} << 20;
  // The reply header comes with the message header, or a while after it.
  for (const bool header_apart : {false, true}) {
    SCOPED_TRACE(header_apart ? "reply header apart" : "reply header with it");
    Outgoing link;
    const CORBA::ULong large = link.ask();
    const CORBA::ULong next = link.ask();
    const std::jthread answers([&] {
      const Bytes reply = wire::reply(Order::big, large).message();
      // The header announces 300 MiB; the reply header that follows tells whose call it is, so the
      // failure can go to that call alone.
      Bytes start = wire::header(Order::big, wire::kReply, kSize).bytes();
      if (header_apart) {
        link.peer.send(start);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        start.clear();
      }
      start.insert(start.end(), reply.begin() + wire::kHeaderSize, reply.end());
      link.peer.send(start);
      const Bytes filler(std::size_t{1} << 20, 'f');
      const std::size_t header_part = reply.size() - wire::kHeaderSize;
      // The reply header's twelve bytes count towards the announced size, so 314572800 - 12 bytes
      // of filler follow. One byte too many or too few would put the next reply out of step.
      for (std::size_t left = kSize - header_part; left != 0;) {
        const std::size_t piece = std::min(left, filler.size());
        link.peer.send(Bytes(filler.begin(), filler.begin() + piece));
        left -= piece;
      }
      link.peer.send(wire::reply(Order::big, next).u32(11).message());
    });
    try {
      link.result(large);
      ADD_FAILURE() << "the reply too large to take was taken";
    } catch (const CORBA_IMP_LIMIT& refused) {
      EXPECT_EQ(refused.minor, static_cast<CORBA::ULong>(EMSGSIZE));
      EXPECT_EQ(refused.completed, CORBA::COMPLETED_YES);
    }
    EXPECT_EQ(link.result(next), 11u);
  }
}

TEST(Replies, AFailureOfTheConnectionReachesEveryWaiter) {
  struct Case {
    Bytes sent;
    const CORBA_Exception::Description& raised;
    bool stays_open;
  };
  const Case cases[] = {
      {{}, CORBA_COMM_FAILURE::_description, false},
      {hex("'GIOP' 0100 00 05 00000000"), CORBA_TRANSIENT::_description, false},
      // A reply as large waits for its own header, to fail its call alone.
      {hex("'GIOP' 0100 00 00 7fffffff"), CORBA_COMM_FAILURE::_description, false},
      {hex("'GIOP' 0102 00 01 00000010"), CORBA_INV_OBJREF::_description, false},
      {hex("'HTTP/1.0 400'"), CORBA_INV_OBJREF::_description, false},
      {hex("'GIOP' 0100 00 06 00000000"), CORBA_INV_OBJREF::_description, true},
      {wire::request(Order::big, 0, {}, "op").message(), CORBA_INV_OBJREF::_description, true},
      {hex("'GIOP' 0100 00 01 00000001 00"), CORBA_MARSHAL::_description, true},
      {wire::reply(Order::big, 0, 4).message(), CORBA_BAD_PARAM::_description, true},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(to_hex(row.sent));
    Outgoing link;
    const int fd = link.conn->fd();
    // Two calls wait, and the failure read for the first must reach the second as well, though
    // nothing more arrives.
    const CORBA::ULong ids[] = {link.ask(), link.ask()};
    link.peer.send(row.sent);
    if (row.sent.empty()) link.peer.close();
    for (const CORBA::ULong id : ids) {
      try {
        // googletest records the failure after the whole message is streamed, so a result that
        // raises goes to the catch and records none.
        ADD_FAILURE() << "a result: " << link.result(id);
      } catch (const CORBA_Exception& raised) {
        EXPECT_EQ(raised._desc(), &row.raised) << raised._repository_id();
      }
    }
    EXPECT_EQ(link.conn->fd() == fd, row.stays_open);
    EXPECT_EQ(handler_of(fd) != nullptr, row.stays_open);
    link.conn->close();
  }
}

TEST(Replies, OfTheWrongTypeAreRefused) {
  Outgoing link;
  link.peer.send(wire::locate_reply(Order::big, 4, wire::kObjectHere));
  EXPECT_THROW(link.conn->invoke(4, link.request(4), 30), CORBA_INV_OBJREF);
}

TEST(Replies, ToALocateRequestKeepForwardOrDenyTheReference) {
  for (const Order order : wire::kBothOrders) {
    Outgoing link;
    const IOP::IOR_var ior = TAVUtil::make_iiop_ior(octets(hex("'key'")), "IDL:A:1.0", "here", 1);
    const auto locate = [&](const wire::Writer& answer) {
      link.peer.send(answer);
      return link.conn->locate(*ior, 30);
    };
    EXPECT_EQ(locate(wire::locate_reply(order, 0, wire::kObjectHere)), GIOP::OBJECT_HERE);
    // Size 0b is 11: the id, the key's length and its three bytes. The ids then run from 0 to 4,
    // one for each locate, and the answers are written ahead to match.
    EXPECT_EQ(link.peer.expect().bytes, hex("'GIOP' 0100 01 03 0b000000 00000000 03000000 'key'"));
    EXPECT_THROW(locate(wire::locate_reply(order, 1, wire::kUnknownObject)),
                 CORBA_OBJECT_NOT_EXIST);
    EXPECT_THROW(locate(wire::reply(order, 2)), CORBA_INV_OBJREF);
    // The forward is cut off after its type id, so decoding fails and the caller's reference must
    // stay as it was; the complete forward below replaces it in place.
    EXPECT_THROW(locate(wire::locate_reply(order, 3, wire::kObjectForward).string("IDL:Cut:1.0")),
                 CORBA_MARSHAL);
    EXPECT_STREQ(ior->type_id, "IDL:A:1.0");

    const wire::Reference there{"IDL:B:1.0", "there", 2, {}};
    EXPECT_EQ(locate(wire::locate_reply(order, 4, wire::kObjectForward).reference(there)),
              GIOP::OBJECT_FORWARD);
    EXPECT_STREQ(ior->type_id, "IDL:B:1.0");
    EXPECT_STREQ(IIOP::body_of(ior->profiles[0]).host, "there");
  }
}

TEST(Replies, ASilentPeerTimesOutAndTheNextCallWorks) {
  Outgoing link;
  const CORBA::ULong late = link.ask();
  // The call that timed out is forgotten, so its late reply, which arrives ahead of the next one,
  // must be dropped and not taken as the answer.
  EXPECT_THROW(link.result(late, 1), CORBA_NO_RESPONSE);
  EXPECT_FALSE(link.conn->inUse());

  const CORBA::ULong next = link.ask();
  link.peer.send(wire::reply(Order::big, late).u32(1));
  link.peer.send(wire::reply(Order::big, next).u32(2));
  EXPECT_EQ(link.result(next), 2u);
}

TEST(Replies, HalfOfOneTimesOutAndClosesOnlyItsOwnConnection) {
  Outgoing stalled;
  Outgoing sound;
  const CORBA::ULong ids[] = {stalled.ask(), stalled.ask()};
  // The header announces 16 bytes and two come. The poll takes them in, and without the rest the
  // stream cannot go on to another message, so the time-out ends the connection and the second
  // waiter fails too.
  stalled.peer.send(hex("'GIOP' 0100 00 01 00000010 0000"));
  ASSERT_TRUE(readable(stalled.conn->fd()));
  EXPECT_FALSE(stalled.conn->poll_reply(ids[0]));

  sound.peer.send(wire::reply(Order::big, sound.ask()).u32(5));
  EXPECT_EQ(sound.result(0), 5u);

  EXPECT_THROW(stalled.result(ids[0], 1), CORBA_NO_RESPONSE);
  EXPECT_THROW(stalled.result(ids[1]), CORBA_COMM_FAILURE);
  EXPECT_FALSE(stalled.peer.next());
  // A new connection to the same server must be open, not the stalled one handed out again.
  EXPECT_TRUE(connect_to(stalled.server)->is_open());
}

TEST(Replies, ASendThatTimesOutHalfWayClosesTheConnection) {
  Outgoing link;
  const CORBA::ULong earlier = link.ask();
  // The peer reads nothing, and 48 MiB is more than the sockets are expected to take, so the send
  // stops part way. Nothing can follow half a request, hence the close.
  const std::string bulk(48 << 20, 'x');
  *link.request(9) << bulk.c_str();
  EXPECT_THROW(link.conn->invoke(9, &link.buffer, 1), CORBA_NO_RESPONSE);
  EXPECT_FALSE(link.conn->is_open());
  EXPECT_THROW(link.result(earlier), CORBA_COMM_FAILURE);
  EXPECT_FALSE(link.conn->inUse());
}

TEST(Replies, ARequestMayBeCancelledDuringItsOwnWait) {
  Outgoing link;
  const CORBA::ULong id = link.ask();
  // Runs inside the wait for the same id and must end it without a reply; the peer gets a
  // CancelRequest, type 2, with that id.
  const Soon cancel([&] { link.conn->cancel_request(id, 0); });
  EXPECT_THROW(link.result(id), CORBA_OBJECT_NOT_EXIST);
  EXPECT_EQ(link.peer.expect().bytes, hex("'GIOP' 0100 01 02 04000000 00000000"));
}

TEST(Replies, WithoutCallbacksNothingElseRunsAndNoPrivateDispatcherIsKept) {
  Outgoing link;
  const int fd = link.conn->fd();
  bool ran = false;
  {
    const base::ScopedValue no_callback(TAVGlobalTable::instance()->no_callback, true);
    const CORBA::ULong failing = link.ask();
    link.peer.send(wire::header(Order::big, wire::kMessageError));
    EXPECT_THROW(link.result(failing), CORBA_INV_OBJREF);
    // The failed wait has left no handler in the process's dispatcher; after the poll and the next
    // wait the connection is registered there again, as the last check shows.
    EXPECT_EQ(handler_of(fd), nullptr);

    const CORBA::ULong polled = link.ask();
    EXPECT_FALSE(link.conn->poll_reply(polled));
    // Due while the wait runs, so it would set ran if that wait served the process's dispatcher.
    const Soon other([&] { ran = true; });
    link.peer.send(wire::reply(Order::big, polled).u32(5));
    EXPECT_EQ(link.result(polled), 5u);
  }
  EXPECT_FALSE(ran);
  EXPECT_EQ(handler_of(fd), link.conn.get());
}

TEST(Replies, PastTheBoundOfNestedWaitsAWaitServesItsOwnConnectionAlone) {
  Outgoing link;
  const int fd = link.conn->fd();
  // The outer wait is the first level, and the poll and the wait inside nested are the second.
  // With a bound of 1 they serve their own connection alone; with 2 they still run other handlers.
  for (const int bound : {1, 2}) {
    const base::ScopedValue depth(TAVGlobalTable::instance()->callback_depth, bound);
    const CORBA::ULong outer = link.ask();
    const CORBA::ULong polled = link.ask();
    const CORBA::ULong awaited = link.ask();
    bool ran_in_poll = false, ran_in_wait = false;
    // The poll and the wait run in a handler that another wait runs: at the bound, or below it.
    const Soon nested([&] {
      {
        const Soon other([&] { ran_in_poll = true; });
        link.peer.send(wire::reply(Order::big, polled).u32(4));
        ASSERT_TRUE(test::readable(fd, std::chrono::seconds(10)));
        EXPECT_TRUE(link.conn->poll_reply(polled));
        EXPECT_EQ(link.result(polled), 4u);
      }
      const Soon other([&] { ran_in_wait = true; });
      link.peer.send(wire::reply(Order::big, awaited).u32(5));
      EXPECT_EQ(link.result(awaited), 5u);
      link.peer.send(wire::reply(Order::big, outer).u32(6));
    });
    EXPECT_EQ(link.result(outer), 6u);
    EXPECT_EQ(ran_in_poll, bound > 1);
    EXPECT_EQ(ran_in_wait, bound > 1);
    EXPECT_EQ(handler_of(fd), link.conn.get());
  }
}

}  // namespace
