// The same requests on each of the three roads to a servant.
#include <map>
#include <optional>

#include "tests/dii/fixture.h"
#include "tests/support/files.h"
#include "tests/support/process.h"

namespace dii {
namespace {

using namespace CORBA;

// A server in another process, a proxy bound to a servant in this process, and the servant itself.
enum Road { kRemote, kCollocatedProxy, kServant };

/// Passes on an Odd as a gateway would, when asked to add a negative amount.
class Gateway : public probe::Servant {
 public:
  // A negative amount becomes an Odd with the sign turned, so -7 is raised as Odd 7. The id goes
  // into the encoding ahead of the number, the order in which odd_number_in reads them back.
  Long add(Long amount) override {
    if (amount >= 0) return Servant::add(amount);
    CORBA_MarshalOutBuffer encoded;
    encoded << kOddId << -amount;
    UnknownUserException carrier;
    carrier.exception().replace(odd_type(), encoded);
    throw carrier;
  }
};

// Each test gets a new servant or server process, so totals start from zero. The server is
// declared before the target and therefore outlives it.
class Targets : public WithOrb, public testing::WithParamInterface<Road> {
 protected:
  Targets() {
    if (GetParam() == kRemote) {
      server.emplace(test::Command{test::built("tests/bin/probe_server"), "-ORBagent", "0",
                                   "-OAagent", "0", "-OAipaddr", "127.0.0.1"});
      // The server prints the reference of its object as a line of its output.
      target = orb.string_to_object(server->read_line().c_str());
    } else if (GetParam() == kCollocatedProxy) {
      target = new probe::Probe;
      target->_stub()->bind(servant);
    } else {
      target = servant;
    }
  }

  // Asks through the target, so the total is that of the object that served the requests, on the
  // remote road too.
  Long total() { return probe::Probe_var(probe::Probe::_narrow(target))->total(); }

  RequestSeq additions(std::initializer_list<Long> amounts) {
    RequestSeq batch;
    for (const Long amount : amounts) batch.append(addition(target, amount));
    return batch;
  }

  std::optional<test::Process> server;
  probe::Probe_var servant = new Gateway;
  Object_var target;
};

TEST_P(Targets, InInoutAndOutArgumentsTravelWithAContext) {
  NVList_var arguments;
  orb.create_list(0, arguments.out());
  arguments->add_value("given", any_of("fresh"), ARG_IN);
  arguments->add_value("kept", any_of("old"), ARG_INOUT);
  // An out argument carries a type without a value, which tells the request what to expect in the
  // reply.
  arguments->add_value("size", Any(_tc_ulong, nullptr), ARG_OUT);
  const Context_var context = new Context;
  context->set_one_value("user", any_of("ann"));

  Request_var request = target->_request("released by the next line");
  // The request works on this very list, so the inout and out results can be read from it after
  // the call.
  target->_create_request(context, "exchange", arguments, nullptr, request, 0);
  // Names the context properties to send along; the star takes them all.
  request->contexts()->add("*");
  request->set_return_type(_tc_string);
  // Counted while the request exists, so the later comparison shows that the call itself keeps no
  // further reference.
  const ULong references = target->_ref_count();
  request->_invoke(true);

  EXPECT_EQ(failure_of(request), "");
  EXPECT_EQ(text_in(request->return_value()), "old");
  // The given and the kept string have changed places, and the size is 5, the length of "fresh".
  EXPECT_EQ(text_in(arguments->item(1)->value()), "fresh");
  EXPECT_EQ(number_in<ULong>(arguments->item(2)->value()), 5u);
  EXPECT_EQ(target->_ref_count(), references);

  // This takes away the values of the inout and out arguments, so the request cannot be sent
  // again. That error is raised to the caller, not stored in the request.
  arguments->free_out_memory();
  EXPECT_THROW(request->_invoke(true), CORBA_BAD_PARAM);
}

TEST_P(Targets, AnExceptionIsStoredUntilTheNextSend) {
  const Request_var request = target->_request("fail");
  // A reference into the request's own argument: assigning to it changes what the next send
  // carries.
  Any& how = *request->_add(ARG_IN);
  how <<= ULong{probe::kUser};
  request->_invoke(true);
  const probe::Refused* refusal = probe::Refused::_narrow(request->env()->exception());
  ASSERT_NE(refusal, nullptr);
  EXPECT_STREQ(refusal->why, "because");

  how <<= ULong{probe::kSystem};
  request->send_deferred();
  // Sending clears the old exception, and the new one must not show before the answer is
  // collected, even where the servant is local.
  EXPECT_EQ(failure_of(request), "");
  request->get_response();
  EXPECT_NE(CORBA_NO_PERMISSION::_narrow(request->env()->exception()), nullptr);
}

TEST_P(Targets, ADeferredRequestRunsOnceAndIsCollectedOnce) {
  const Request_var request = addition(target, 3);
  EXPECT_THROW(request->poll_response(), CORBA_BAD_INV_ORDER);
  // The same request is sent twice. Running totals of 3 and then 6 prove that each send ran the
  // operation once.
  for (const Long sum : {3, 6}) {
    request->send_deferred();
    ASSERT_TRUE(test::eventually([&] { return request->poll_response(); }));
    // Polling does not collect the answer, so it may be repeated. get_response does collect it,
    // and a second call is out of order.
    EXPECT_TRUE(request->poll_response());
    request->get_response();
    EXPECT_EQ(number_in(request->return_value()), sum);
    EXPECT_THROW(request->get_response(), CORBA_BAD_INV_ORDER);
  }
}

TEST_P(Targets, ADeferredBatchComesBackWholeAndUnsentRequestsStayOut) {
  const Request_var unsent = addition(target, 1000);
  EXPECT_FALSE(orb.poll_next_response());

  const RequestSeq batch = additions({1, 10, 100});
  orb.send_multiple_requests_deferred(batch);
  EXPECT_TRUE(test::eventually([&] { return orb.poll_next_response(); }));
  std::map<Request*, int> collected;
  // The loop ends when get_next_response has no sent request left to hand out; the unsent one must
  // neither appear nor block it.
  for (Request_var next; orb.get_next_response(next.out());) ++collected[next];

  for (Request* request : batch) {
    EXPECT_EQ(collected[request], 1);
    // Each answer is a running sum that depends on the order of execution, so the total below is
    // what gets compared exactly.
    EXPECT_GT(number_in(request->return_value()), 0);
    // The batch holds the last reference; the ORB has let go of every collected request.
    EXPECT_EQ(request->_ref_count(), 1u);
  }
  EXPECT_EQ(total(), 111);
}

TEST_P(Targets, AOnewayBatchStopsAtAnOutArgument) {
  RequestSeq batch = additions({1, 10, 100, 1000});
  batch[2]->_add(ARG_OUT);
  // The first two requests are already out when the third is refused, and the fourth is never
  // sent: 1 + 10 = 11.
  EXPECT_THROW(orb.send_multiple_requests_oneway(batch), CORBA_BAD_PARAM);
  EXPECT_EQ(total(), 11);

  // A null entry is found before anything is sent, so the total stays at 11 although valid
  // requests precede it.
  batch[2] = nullptr;
  EXPECT_THROW(orb.send_multiple_requests_oneway(batch), CORBA_BAD_PARAM);
  EXPECT_THROW(orb.send_multiple_requests_deferred(batch), CORBA_BAD_PARAM);
  EXPECT_EQ(total(), 11);
}

INSTANTIATE_TEST_SUITE_P(Road, Targets, testing::Values(kRemote, kCollocatedProxy, kServant));

using LocalTargets = Targets;

TEST_P(LocalTargets, AnExceptionWithoutAClassArrivesInItsCarrier) {
  const Request_var request = addition(target, -7);
  request->exceptions()->add(odd_type());
  request->_invoke(true);
  EXPECT_EQ(odd_number_in(request), 7);

  // The deferred way has to deliver the same carrier as the immediate one.
  request->send_deferred();
  request->get_response();
  EXPECT_EQ(odd_number_in(request), 7);
}

TEST_P(LocalTargets, AnOperationWithoutAReplyReadsNothing) {
  const Request_var request = target->_request("bump");
  // False asks for no reply. On these local roads the operation has run by the time the call
  // returns, so the total can be checked at once.
  request->_invoke(false);
  EXPECT_EQ(failure_of(request), "");
  EXPECT_EQ(total(), 1);
}

// The same fixture under a second suite name, which lets these tests leave out the remote road.
INSTANTIATE_TEST_SUITE_P(Road, LocalTargets, testing::Values(kCollocatedProxy, kServant));

TEST_F(WithOrb, ADeferredCallOnAServantRunsWhenItIsCollected) {
  const probe::Probe_var servant = new probe::Servant;
  const Request_var request = addition(servant, 2);
  request->send_deferred();
  // Sending merely notes the request; get_response is what runs the operation, in the caller's own
  // thread of control.
  EXPECT_EQ(servant->total(), 0);
  request->get_response();
  EXPECT_EQ(servant->total(), 2);
}

TEST_F(WithOrb, ACarriedExceptionGoesOutWithItsOwnIdOnce) {
  const probe::Probe_var servant = new Gateway;
  const wire::Reference reference = probe::reference_of(servant);
  wire::Peer peer(reference.port);
  // Speaks to the adapter's port directly, to see the raw reply before any client code decodes it.
  wire::Message reply = probe::ask(peer, wire::request(kOrder, 1, reference.key, "add").u32(-7));
  EXPECT_EQ(reply.status, wire::kUserException);
  EXPECT_EQ(reply.body.string(), kOddId);
  EXPECT_EQ(reply.body.u32(), 7u);
  // The body is the id of Odd and its number, with nothing after them: the carrier adds no
  // wrapping of its own.
  EXPECT_EQ(reply.body.left(), 0u);
}

}  // namespace
}  // namespace dii
