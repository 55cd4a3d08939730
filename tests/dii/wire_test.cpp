// Dynamic requests as a hand-written server sees and answers them.
#include "tests/dii/fixture.h"

namespace dii {
namespace {

using namespace CORBA;
using wire::Message;
using wire::Peer;
using Wire = WithOrb;

// Answers a request with its unsigned long plus one, so 20 comes back as 21. A message of another
// kind, such as a cancel, is dropped before its body is read.
void add_one(Peer& peer, Message& request) {
  if (request.kind != wire::kRequest) return;
  peer.send(wire::reply(kOrder, request.id).u32(request.body.u32() + 1));
}

void keep_silent(Peer&, Message&) {}

TEST_F(Wire, ArgumentsAndContextGoOutInOrderAndResultsComeBackInOrder) {
  const Scripted far([](Peer& peer, Message& request) {
    peer.send(wire::reply(kOrder, request.id).f64(2.5).string("back").u16(9));
  });
  const Context_var context = new Context;
  context->set_one_value("user", any_of("ann"));
  context->set_one_value("secret", any_of("not asked for"));

  const Request_var request = far.proxy->_request("mix");
  *request->_add(ARG_IN) <<= Long{-2};
  Any* const text = request->_add_arg(ARG_INOUT, "text");
  *text <<= "forth";
  // The value of an out argument serves to give its type, here a short for the 9 in the reply. It
  // does not go out: the expected request below has nothing for it.
  Any* const small = request->_add(ARG_OUT);
  *small <<= Short{0};
  // The result comes first in the reply, ahead of the inout and out values, so its type has to be
  // set for 2.5 to be read as a double and the rest to be found behind it.
  request->set_return_type(_tc_double);
  request->ctx(context);
  // Just the names matching this pattern are sent, so "user" goes out and "secret" stays behind.
  request->contexts()->add("us*");
  request->_invoke(true);

  const Message sent = far.received(wire::kRequest).at(0);
  wire::Writer expected = wire::request(sent.order, sent.id, test::bytes_of("key"), "mix");
  // The body holds the arguments in the order they were added, then the context as the number 1
  // with the matching name and its value.
  expected.u32(-2).string("forth").u32(1).string("user").string("ann");
  EXPECT_EQ(sent.bytes, expected.message());
  EXPECT_EQ(number_in<Double>(request->return_value()), 2.5);
  EXPECT_EQ(text_in(text), "back");
  EXPECT_EQ(number_in<Short>(small), 9);
}

TEST_F(Wire, AOnewayAsksForAReplyThatNobodyReads) {
  const Scripted far(add_one);
  const Context_var without_list = new Context;
  Request_var request;
  far.proxy->_create_request(without_list, "add", nullptr, nullptr, nullptr, nullptr, request, 0);
  *request->_add(ARG_IN) <<= Long{1};
  // The server answers this request with 2. The following call must still get its own 21, so the
  // stray reply may not be taken for the answer to a later request.
  request->_invoke(false);

  const Request_var next = addition(far.proxy, 20);
  next->_invoke(true);
  EXPECT_EQ(number_in(next->return_value()), 21);
  const Message oneway = far.received(wire::kRequest).at(0);
  EXPECT_TRUE(oneway.response_expected);
  // Four bytes are the long alone. The context passed without a list of names has added nothing to
  // the body.
  EXPECT_EQ(oneway.body.left(), 4u);
}

TEST_F(Wire, AnUnregisteredExceptionIsKnownOnlyByTheList) {
  const Scripted far([](Peer& peer, Message& request) {
    const std::uint32_t number = request.body.u32();
    wire::Writer reply = wire::reply(kOrder, request.id, wire::kUserException).string(kOddId);
    // The operand picks the reply: 0 gives an ordinary result, 1 an exception id without its
    // member, and another number the id followed by that number.
    peer.send(number == 0   ? wire::reply(kOrder, request.id).u32(0)
              : number == 1 ? reply
                            : reply.u32(number));
  });
  const Request_var request = addition(far.proxy, 7);
  Any& number = *request->arguments()->item(0)->value();
  // The list now has an entry, but none for the id in the reply, so the exception arrives as
  // UNKNOWN.
  request->exceptions()->add(_tc_long);
  request->_invoke(true);
  EXPECT_NE(CORBA_UNKNOWN::_narrow(request->env()->exception()), nullptr);

  // The same request runs again with the longer list. The id is now found, and its type tells how
  // to read the member 7.
  request->exceptions()->add(odd_type());
  request->_invoke(true);
  EXPECT_EQ(odd_number_in(request), 7);

  number <<= Long{1};  // The member is missing.
  request->_invoke(true);
  EXPECT_NE(CORBA_MARSHAL::_narrow(request->env()->exception()), nullptr);

  number <<= Long{0};
  request->_invoke(true);
  EXPECT_EQ(failure_of(request), "");
}

TEST_F(Wire, TransientIsRetriedWithinTheBoundAndThenStored) {
  const Scripted far([](Peer& peer, Message& request) {
    peer.send(wire::system_exception(kOrder, request.id, "TRANSIENT"));
  });
  const Request_var request = addition(far.proxy, 1);
  request->_invoke(true);
  EXPECT_NE(CORBA_TRANSIENT::_narrow(request->env()->exception()), nullptr);
  // The server gives the same answer to each attempt, so the requests it has seen count the
  // attempts.
  EXPECT_EQ(std::ssize(far.received(wire::kRequest)), idl::kMaxAttempts);

  request->send_deferred();
  request->get_response();
  EXPECT_NE(CORBA_TRANSIENT::_narrow(request->env()->exception()), nullptr);
  // A deferred send has a full allowance of its own. The server's count covers both calls, hence
  // twice the bound.
  EXPECT_EQ(std::ssize(far.received(wire::kRequest)), 2 * idl::kMaxAttempts);
}

TEST_F(Wire, ADeferredRequestIsSentAgainWhenItsConnectionCloses) {
  // The first request ends in a closed connection without a reply, the second is answered. The
  // lambda is mutable because it keeps the count itself.
  const Scripted far([seen = 0](Peer& peer, Message& request) mutable {
    ++seen == 1 ? peer.close() : add_one(peer, request);
  });
  const Request_var request = addition(far.proxy, 1);
  request->send_deferred();
  Request_var next;
  ASSERT_TRUE(orb.get_next_response(next.out()));
  EXPECT_EQ(number_in(next->return_value()), 2);
  EXPECT_EQ(far.server.connections(), 2);
}

TEST_F(Wire, ADeferredRequestFollowsAForward) {
  const Scripted far(add_one);
  // The reference to the server that answers is marshalled here, and its bytes become the body of
  // the forward reply.
  MarshalOutBuffer reference;
  reference << far.proxy;
  const Scripted near([&](Peer& peer, Message& request) {
    // The bytes of the reference are copied as they stand, so the reply has to declare the order
    // they were written in. The request comes from the same process and shows that order.
    wire::Writer reply = wire::reply(request.order, request.id, wire::kForward);
    for (const auto byte : test::bytes_of(reference.buffer(), reference.length())) reply.u8(byte);
    peer.send(reply);
  });
  const Request_var request = addition(near.proxy, 1);
  request->send_deferred();
  request->get_response();
  EXPECT_EQ(failure_of(request), "");
  EXPECT_EQ(number_in(request->return_value()), 2);
}

TEST_F(Wire, DeferredRequestsWhoseRepliesTogetherPassTheBudgetAreEachRunOnceAndAnswered) {
  // Together more than the process lets bodies of requests hold, collected the last first.
  constexpr int kCalls = 8;
  // Each reply carries 40 MiB behind its number, so the eight make 320 MiB.
  const test::Bytes padding(std::size_t{40} << 20, 'r');
  const Scripted far([&padding](Peer& peer, Message& request) {
    if (request.kind != wire::kRequest) return;
    peer.send(wire::reply(kOrder, request.id).u32(request.body.u32() + 1).raw(padding));
  });
  std::vector<Request_var> requests;
  for (Long i = 0; i < kCalls; ++i) {
    requests.push_back(addition(far.proxy, i));
    requests.back()->send_deferred();
  }
  for (Long i = kCalls - 1; i >= 0; --i) {
    requests[i]->get_response();
    EXPECT_EQ(failure_of(requests[i]), "");
    EXPECT_EQ(number_in(requests[i]->return_value()), i + 1);
  }
  // Exactly eight requests on one connection: a call whose reply had to wait was not sent a second
  // time to get it again.
  EXPECT_EQ(std::ssize(far.received(wire::kRequest)), kCalls);
  EXPECT_EQ(far.server.connections(), 1);
}

TEST_F(Wire, TheNextResponseIsWhicheverHasComeAndDestructionCancelsTheRest) {
  const Scripted slow(keep_silent);
  const Scripted quick(add_one);
  Request_var waiting = addition(slow.proxy, 1);
  const Request_var answered = addition(quick.proxy, 2);
  waiting->send_deferred();
  answered->send_deferred();

  Request_var next;
  ASSERT_TRUE(orb.get_next_response(next.out()));
  EXPECT_EQ(next.get(), answered.get());
  EXPECT_FALSE(orb.poll_next_response());

  // This drops the last reference to the unanswered request. Its destruction sends a cancel with
  // the request's id.
  waiting = nullptr;
  // With nothing left outstanding the call returns false instead of waiting for a reply.
  EXPECT_FALSE(orb.get_next_response(next.out()));
  ASSERT_TRUE(test::eventually([&] { return !slow.received(wire::kCancelRequest).empty(); }));
  EXPECT_EQ(slow.received(wire::kCancelRequest)[0].id, slow.received(wire::kRequest).at(0).id);
}

TEST_F(Wire, AnAnswerThatIsNeverCollectedLeavesTheConnectionIdle) {
  const Scripted far(add_one);
  Request_var request = addition(far.proxy, 1);
  request->send_deferred();
  request->send_deferred();
  ASSERT_TRUE(test::eventually([&] { return request->poll_response(); }));
  // The connection is held here so that it can still be looked at once the request is gone.
  const TAV_var<TAVGIOPConn> connection = far.proxy->_stub()->_get_conn();
  EXPECT_TRUE(connection->inUse());
  // The request goes with its answer uncollected. It has to give up its use of the connection,
  // which would otherwise count as in use from then on.
  request = nullptr;
  EXPECT_FALSE(connection->inUse());
}

TEST_F(Wire, ADeadPeerIsNoObstacleToDestructionButIsToBinding) {
  auto far = std::make_unique<Scripted>(keep_silent);
  Request_var waiting = addition(far->proxy, 1);
  const Request_var other = addition(far->proxy, 2);
  waiting->send_deferred();
  other->send_deferred();
  far.reset();
  // A lost connection also settles a request, so polling turns true although no reply has come.
  ASSERT_TRUE(test::eventually([&] { return other->poll_response(); }));

  waiting = nullptr;
  // Collecting the answer tries to bind again, and nothing listens there any more. The error
  // surfaces here, not in the destruction of the other request above.
  EXPECT_THROW(other->get_response(), CORBA_NO_IMPLEMENT);
  EXPECT_THROW(other->_invoke(true), CORBA_NO_IMPLEMENT);
  EXPECT_FALSE(orb.poll_next_response());
}

}  // namespace
}  // namespace dii
