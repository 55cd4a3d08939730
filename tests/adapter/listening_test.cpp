/*
 * Drives a listening adapter through real sockets, with the client's end and the servant in one
 * process. Many cases set `during_add`, which the servant runs in the middle of an `add`, so that
 * connections can come, go or send requests while an earlier request is still being served. The
 * reply to `add` is the servant's running total, which shows which requests were carried out and
 * in what order. Some cases put in a listener whose accepts fail or a dispatcher whose timers
 * fail, and must keep the order of steps that this needs.
 */
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <thread>

#include "orblib/base/src/process/immortal.h"
#include "orblib/base/src/process/scope.h"
#include "orblib/dispatch/src/dispatcher.h"
#include "orblib/tav/src/giop/connection_factory.h"
#include "orblib/tav/src/transport/tcp_connection.h"
#include "tests/adapter/fixture.h"

namespace probe {
namespace {

using Listening = AdapterTest;

// The peer must get a close message first and the end of the stream after it. A connection dropped
// without the message fails at value(), since the optional is empty.
void expect_goodbye(wire::Peer& peer) {
  EXPECT_EQ(await(peer).value().kind, wire::kCloseConnection);
  EXPECT_FALSE(await(peer).has_value());
}

TEST(ListeningStart, AFailedListenIsTriedAgainAndOptionsReachTheSocket) {
  test::TcpListener squatter;
  const std::uint16_t port = squatter.port();
  EXPECT_THROW(start_adapter({"-OAport", std::to_string(port)}), CORBA_COMM_FAILURE);
  // No port is given here, yet the start fails as before: the port from the failed attempt is kept
  // and tried again.
  EXPECT_THROW(start_adapter(), CORBA_COMM_FAILURE);

  const std::string free = std::to_string(test::free_port());
  TAVSimpleAdapter& adapter =
      start_adapter({"-OAport", free, "-OAtcpdelay", "-OAsocketlinger", "5"});
  // Once the adapter listens, a further start returns the same one. The port 1 given here has no
  // effect, as the port in the servant's reference shows below.
  EXPECT_EQ(&start_adapter({"-OAport", "1"}), &adapter);
  EXPECT_EQ(CORBA_BOA::instance("TSingle"), &adapter);
  EXPECT_EQ(CORBA_BOA::instance("unknown"), nullptr);
  Servant servant;
  EXPECT_EQ(std::to_string(reference_of(&servant).port), free);

  const int fd = TAV_var<TAVGIOPConn>(adapter.listener())->fd();
  // The third argument sets the type and size of what is read: an int for TCP_NODELAY, a linger
  // structure for SO_LINGER. Its own value is overwritten, so the results come from the socket.
  const auto option = [&](int level, int name, auto value) {
    socklen_t size = sizeof value;
    EXPECT_EQ(getsockopt(fd, level, name, &value, &size), 0);
    return value;
  };
  EXPECT_EQ(option(IPPROTO_TCP, TCP_NODELAY, 0), 1);
  EXPECT_EQ(option(SOL_SOCKET, SO_LINGER, linger{}).l_linger, 5);
}

TEST_F(Listening, AtTheLimitTheConnectionSilentLongestMakesRoom) {
  const auto servant = ready("a");
  adapter.connection_max(2);
  wire::Peer regular = connect();
  wire::Peer silent = connect();
  // Each newcomer gets the descriptor that the evicted connection had.
  for (std::uint32_t round = 1; round <= 5; ++round) {
    // This request makes `regular` the more recently heard of the two, so the next newcomer must
    // push out `silent`. Each round adds 1, so the total equals the round.
    EXPECT_EQ(ask(regular, request("a", "add").u32(1)).body.u32(), round);
    wire::Peer newcomer = connect();
    expect_goodbye(silent);
    EXPECT_EQ(adapter.connection_count(), 2u);
    // The newcomer has been silent since its locate request, so it is the one to be evicted in the
    // next round.
    silent = std::move(newcomer);
  }
}

TEST_F(Listening, ANewcomerIsTurnedAwayWhileEveryConnectionIsBusy) {
  const auto servant = ready("a");
  adapter.connection_max(1);
  wire::Peer busy = connect();
  servant->during_add = [&] {
    EXPECT_EQ(adapter.request_count(), 1u);
    // Built directly and not with connect(), which expects a locate reply that this peer never
    // gets.
    wire::Peer newcomer(reference_of(servant).port);
    expect_goodbye(newcomer);
  };
  EXPECT_EQ(ask(busy, request("a", "add").u32(3)).body.u32(), 3u);
  EXPECT_EQ(adapter.request_count(), 0u);
}

TEST_F(Listening, AConnectionBeyondTheDispatchersRangeIsClosedAndMakesRoomForTheNext) {
  constexpr int kRange = 4096;
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  // The soft limit must lie above the range, or no descriptor beyond it could be opened. The call
  // below fails where the hard limit is lower than 8192.
  limit.rlim_cur = 2 * kRange;
  if (setrlimit(RLIMIT_NOFILE, &limit) != 0) GTEST_SKIP() << "too few descriptors allowed";

  const auto servant = ready("a");
  wire::Peer idle = connect();
  // dup gives the lowest free number, so once one reaches 4096 all those below are in use and the
  // next accepted socket falls outside the range. A failed dup gives -1, which keeps the loop
  // going into the assertion.
  std::vector<base::Descriptor> hoard;
  while (hoard.emplace_back(dup(STDERR_FILENO)).get() < kRange) ASSERT_TRUE(hoard.back());

  wire::Peer unlucky(reference_of(servant).port);
  // This peer is dropped without a close message, while the idle connection is closed in the
  // orderly way to make room.
  EXPECT_FALSE(await(unlucky).has_value());
  expect_goodbye(idle);
  // Both ends of a connection are in this process, so the next one needs two low descriptors.
  hoard.clear();
  wire::Peer next = connect();
  EXPECT_EQ(ask(next, request("a", "add").u32(1)).body.u32(), 1u);
}

/// A listener whose accepts fail, while it is starved, as they do in a process that has no
/// descriptor left. Those of the sanitizers' checks that need a descriptor would fail too.
class StarvedListener : public TAVTCPConn {
 public:
  void accept(int& fd) override {
    if (!starved) return TAVTCPConn::accept(fd);
    // Counted before the throw, so `refusals` is the number of accepts tried while starved.
    ++refusals;
    throw CORBA_NO_RESOURCES(EMFILE, CORBA::COMPLETED_NO);
  }

  bool starved = true;
  int refusals = 0;
};

/// Has `adapter` listen on loopback through a StarvedListener, which it returns.
TAV_var<StarvedListener> listen_starved(TAVSimpleAdapter& adapter) {
  // The test keeps this handle while the adapter gets a connection object made around the same
  // listener, so changing `starved` later affects the listener in use.
  TAV_var<StarvedListener> starving = new StarvedListener;
  IIOP::ProfileBody loopback;
  // The string member takes over the buffer and frees it, so it must be given a copy of its own.
  loopback.host = CORBA::string_dup("127.0.0.1");
  starving->listen(IIOP::make_profile(loopback));
  adapter.listener(TAV_var<TAVGIOPConn>(
                       TAVGIOPConnFactory::create_instance(IOP::TAG_INTERNET_IOP, starving.get()))
                       .get());
  return starving;
}

TEST_F(Listening, WithoutADescriptorToFreeTheListenerRestsAndThenTriesAgain) {
  constexpr auto kWatched = std::chrono::milliseconds(1500);
  const auto servant = ready("a");
  wire::Peer busy = connect();
  const TAV_var<StarvedListener> starving = listen_starved(adapter);
  servant->during_add = [&] {
    // The only connection is busy, so none can be closed to make room.
    CORBA_OctetSequence any_key;
    // The system completes the connection before the listener accepts it, so the peer can connect
    // and send its request while every accept fails.
    wire::Peer newcomer(IIOP::body_of(*IOP::TaggedProfile_var(starving->profile(&any_key))).port);
    newcomer.send(request("a", "add").u32(10));
    for (const auto end = test::Clock::now() + kWatched; test::Clock::now() < end;) {
      timeval slice{1, 0};
      dpDispatcher::instance()->dispatch(&slice);
    }
    // A listener left watched would be tried again at every cycle.
    EXPECT_GE(starving->refusals, 2);
    // At least two refusals show that the listener tries again, and at most six in the 1.5 seconds
    // that it rests in between.
    EXPECT_LE(starving->refusals, 6);
    EXPECT_EQ(adapter.connection_count(), 1u);

    // The waiting connection is still queued, so the next try accepts it and its request is
    // served.
    starving->starved = false;
    EXPECT_EQ(await(newcomer).value().body.u32(), 10u);
    EXPECT_EQ(adapter.connection_count(), 2u);
  };
  // The newcomer's 10 is added while this request is held in `during_add`, and its own 1 comes
  // after: 10 + 1 = 11.
  EXPECT_EQ(ask(busy, request("a", "add").u32(1)).body.u32(), 11u);
}

/// A process dispatcher whose timers fail to start while `failing`, as when memory runs out.
struct FailingTimers : dpDispatcher {
  void startTimer(long sec, long usec, dpIOHandler* handler) override {
    // Throws before the base class is called, so no timer is left behind by a failed start.
    if (failing) throw CORBA_NO_RESOURCES(ENOMEM, CORBA::COMPLETED_NO);
    dpDispatcher::startTimer(sec, usec, handler);
  }
  bool failing = false;
};

TEST_F(Listening, AListenerWhoseRestCannotBeginStaysWatched) {
  // Never destroyed, since connections stay linked to it.
  static base::Immortal<FailingTimers> dispatcher;
  dpDispatcher* const before = dpDispatcher::instance();
  // Must come before listen_starved, so that the new listener is watched by this dispatcher.
  dpDispatcher::instance(&*dispatcher);
  // Runs also when the ASSERT below leaves the test early, so the process dispatcher is put back
  // on every path.
  const base::ScopeExit restore([&] { dpDispatcher::instance(before); });
  const auto servant = ready("a");
  const TAV_var<StarvedListener> starving = listen_starved(adapter);
  CORBA_OctetSequence any_key;
  wire::Peer newcomer(IIOP::body_of(*IOP::TaggedProfile_var(starving->profile(&any_key))).port);
  newcomer.send(request("a", "add").u32(2));

  // No connection can be closed to make room, and the rest cannot begin.
  dispatcher->failing = true;
  timeval slice{1, 0};
  // Neither the refused accept nor the failed timer may escape from the dispatcher's cycle.
  EXPECT_NO_THROW(dispatcher->dispatch(&slice));
  EXPECT_EQ(starving->refusals, 1);
  dispatcher->failing = false;
  starving->starved = false;

  // Accepting, reading and replying may take several cycles. The check with no wait ends the loop
  // as soon as the reply is there, and the limit of 10 ends it if the listener is no longer
  // watched.
  for (int cycle = 0; cycle < 10 && !test::readable(newcomer.fd(), std::chrono::seconds(0));
       ++cycle) {
    dispatcher->dispatch(&slice);
  }
  ASSERT_TRUE(test::readable(newcomer.fd(), std::chrono::seconds(0))) << "the listener is lost";
  EXPECT_EQ(newcomer.expect().body.u32(), 2u);
}

TEST_F(Listening, AConnectionCutOffForWhatItLeavesUnreadEndsAsItsBusyRequestReturns) {
  // The process may hold 1 MiB of unsent output, while each echo below is 16 MiB, so an echo that
  // its peer does not read goes far beyond the limit.
  TAVGIOPConn::most_queued_in_process(1 << 20);
  const auto servant = ready("a");
  wire::Peer hog = connect();
  wire::Peer reader = connect();
  const test::Bytes payload(16 << 20, 'p');
  servant->during_add = [&] {
    // The hog's echo is served while its add waits here, and its reply waits for the hog.
    serve_until([] { return tav::OutputQueue::held_in_process() > 0; });
    std::optional<wire::Message> echoed;
    {
      // Reads on its own thread, because this one must run the dispatcher to send the reply. The
      // thread is joined at the end of the block, before `echoed` is used.
      const std::jthread reading([&] {
        reader.send(request("a", "echo").octets(payload));
        echoed = reader.next();
      });
      // The count falls to 1 when the hog is cut off, although its add is still running further up
      // this stack.
      serve_until([&] { return adapter.connection_count() == 1; });
      serve_until([] { return tav::OutputQueue::held_in_process() == 0; });
    }
    EXPECT_EQ(echoed.value().body.octets(), payload);
  };
  {
    // The payload is too large to be sent in one go while nobody reads, so it is sent from another
    // thread while this one serves.
    const std::jthread sending([&] {
      hog.send(request("a", "add").u32(1));
      hog.send(request("a", "echo", 2).octets(payload));
    });
    serve_until([&] { return servant->total() == 1; });
  }

  EXPECT_FALSE(hog.next().has_value()) << "the hog was sent its whole reply";
  EXPECT_EQ(adapter.connection_count(), 1u);
  // The hog's add counted although its reply was never delivered: 1 + 1 = 2.
  EXPECT_EQ(ask(reader, request("a", "add").u32(1)).body.u32(), 2u);
}

TEST_F(Listening, AConnectionThatEndsDuringItsRequestLeavesItsDescriptorsNextOwnerAlone) {
  const auto servant = ready("a");
  wire::Peer leaver = connect();
  std::optional<wire::Peer> successor;
  servant->during_add = [&] {
    leaver.close();
    serve_until([&] { return adapter.connection_count() == 0; });
    // The system hands out the lowest free descriptors, so this connection can get the number that
    // the leaver's had while the leaver's request is still running.
    successor = connect();
  };
  leaver.send(request("a", "add").u32(1));
  serve_until([&] { return servant->total() == 1; });
  // Both requests have id 1. Had the leaver's reply been written to this connection, its total of
  // 1 would be read here instead of 2.
  EXPECT_EQ(ask(*successor, request("a", "add").u32(1)).body.u32(), 2u);
  EXPECT_EQ(adapter.connection_count(), 1u);
}

TEST_F(Listening, ANestedRequestGivesTheOuterOneItsContextBack) {
  const auto outer = ready("outer");
  const auto inner = ready("inner");
  wire::Peer first = connect();
  wire::Peer second = connect();
  const TAVGlobalTable& table = *TAVGlobalTable::instance();
  const auto from = [](const char* who, const char* name, const char* operation) {
    return wire::request(kOrder, 1, wire::persistent_key(kOrder, kRepositoryId, name), operation,
                         true, test::bytes_of(who));
  };
  outer->during_add = [&] {
    // Saved before the nested request, which arrives on another connection and puts its own
    // context in the table.
    const TAVGIOPConn* connection = table.client_info;
    EXPECT_EQ(ask(second, from("bob", "inner", "whoami")).body.string(), "inner/bob");
    EXPECT_EQ(text(outer->whoami()), "outer/ann");
    EXPECT_EQ(table.current_implementation, outer.get());
    EXPECT_EQ(table.client_info, connection);
    EXPECT_EQ(table.adapter, &adapter);
  };
  EXPECT_EQ(ask(first, from("ann", "outer", "add").u32(1)).body.u32(), 1u);
  // Outside a request there is no caller, so nothing follows the slash.
  EXPECT_EQ(text(outer->whoami()), "outer/");
  EXPECT_EQ(table.current_implementation, nullptr);
  EXPECT_EQ(table.client_info, nullptr);
}

TEST_F(Listening, ASynchronisedServantTakesOneRequestAtATime) {
  start_adapter({"-OAsynch", "1"});
  const auto servant = ready("a");
  wire::Peer peer = connect();
  servant->during_add = [&] {
    for (const std::uint32_t id : {2, 3}) {
      // The nested calls are refused at once. Waiting for the servant would never end, because the
      // add that holds it is further up the same stack.
      EXPECT_EQ(system_exception_in(ask(peer, request("a", "bump", id))), "TRANSIENT");
    }
  };
  EXPECT_EQ(ask(peer, request("a", "add").u32(5)).body.u32(), 5u);
  EXPECT_EQ(ask(peer, request("a", "bump")).status, wire::kNoException);
}

TEST_F(Listening, AServerForOneOperationEndsWithItButNotWithABuiltInOne) {
  const auto servant = ready("a");
  adapter.policy(extension::SERVER_PER_METHOD);
  wire::Peer peer = connect();
  EXPECT_EQ(ask(peer, request("a", "_non_existent")).status, wire::kNoException);
  EXPECT_TRUE(adapter.oa_is_alive());
  // Sent without waiting for the reply, so that impl_is_ready serves the request and then returns
  // because of it.
  peer.send(request("a", "add").u32(4));
  adapter.impl_is_ready();
  EXPECT_EQ(peer.expect().body.u32(), 4u);
}

TEST_F(Listening, AServerForOneClientEndsWithItsConnection) {
  adapter.policy(extension::UNSHARED_SERVER);
  connect().close();
  adapter.impl_is_ready();
  EXPECT_TRUE(TAVAdapterFactory::_shutdown);
}

TEST_F(Listening, AnInProcessCallGivesBareResultsAndConsumesItsReference) {
  const auto servant = ready("a");
  const auto invoke = [&](const char* operation, const char* arguments) {
    const test::Bytes bytes = test::hex(arguments);
    CORBA_MarshalInBuffer in(bytes.data(), bytes.size());
    // Each invoke uses up one reference, so one is added first. The final count of 1 shows that
    // the two calls that throw release theirs too.
    servant->_ref();
    const CORBA_MarshalOutBuffer_var results = servant->_skel()->invoke(operation, in);
    return test::bytes_of(results->buffer(), results->length());
  };
  EXPECT_EQ(invoke("add", "07000000"), test::hex("07000000"));
  EXPECT_THROW(invoke("fail", "00000000"), Refused);
  EXPECT_THROW(invoke("unknown", ""), CORBA_BAD_OPERATION);
  EXPECT_EQ(servant->_ref_count(), 1u);
}

}  // namespace
}  // namespace probe
