// Waits for deferred requests inside other waits, below and past the bound of nested waits.
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <thread>

#include "orblib/base/src/process/scope.h"
#include "orblib/dispatch/src/dispatcher.h"
#include "orblib/tav/src/giop/nested_wait.h"
#include "orblib/tav/src/settings/global_table.h"
#include "tests/dii/fixture.h"
#include "tests/support/soon.h"

namespace dii {
namespace {

using namespace CORBA;
using test::Soon;
using wire::Message;
using wire::Peer;
using NestedWaits = WithOrb;

/// A descriptor of the process dispatcher with input waiting, as a request of another peer would.
class Waiting : dpIOHandler {
 public:
  Waiting() {
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, _ends), 0);
    EXPECT_EQ(::write(_ends[1], "x", 1), 1);
    dpDispatcher::instance()->link(_ends[0], dpDispatcher::ReadMask, this);
  }
  ~Waiting() override {
    dpDispatcher::instance()->unlink(_ends[0]);
    ::close(_ends[0]);
    ::close(_ends[1]);
  }

  bool served = false;

 private:
  int inputReady(int fd) override {
    served = true;
    char taken = 0;
    EXPECT_EQ(::read(fd, &taken, 1), 1);
    return 0;
  }
  int _ends[2] = {-1, -1};
};

void add_one(Peer& peer, Message& request) {
  if (request.kind != wire::kRequest) return;
  peer.send(wire::reply(kOrder, request.id).u32(request.body.u32() + 1));
}

void keep_silent(Peer&, Message&) {}

enum Kind { kNextResponse, kPollNextResponse, kMultipleDeferred };
constexpr const char* kKindNames[] = {"get_next_response", "poll_next_response",
                                      "send_multiple_requests_deferred"};

/// Sends `sent` and waits in the manner of `kind`: until `awaited` is collected, until some answer
/// is there, or for one pause after the send.
void send_and_wait(Kind kind, CORBA_ORB& orb, const Request_var& sent, const Request_var& awaited) {
  if (kind == kMultipleDeferred) {
    RequestSeq batch;
    batch.append(Request::_duplicate(sent));
    orb.send_multiple_requests_deferred(batch);
    return;
  }
  sent->send_deferred();
  if (kind == kPollNextResponse) {
    EXPECT_TRUE(test::eventually([&] { return orb.poll_next_response(); }));
    return;
  }
  Request_var next;
  ASSERT_TRUE(orb.get_next_response(next.out()));
  EXPECT_EQ(next.get(), awaited.get());
}

TEST_F(NestedWaits, PastTheBoundADeferredWaitServesOnlyTheConnectionsOfItsRequests) {
  const Scripted quiet(keep_silent), far(add_one);
  // Bound before, so that only the waits for answers run cycles.
  const TAV_var<TAVGIOPConn> connections[] = {quiet.proxy->_stub()->_get_conn(),
                                              far.proxy->_stub()->_get_conn()};
  for (const Kind kind : {kNextResponse, kPollNextResponse, kMultipleDeferred}) {
    for (const int bound : {1, 2}) {
      SCOPED_TRACE(testing::Message() << kKindNames[kind] << ", bound " << bound);
      const base::ScopedValue depth(TAVGlobalTable::instance()->callback_depth, bound);
      const Request_var silent = addition(quiet.proxy, 1);
      const Request_var inner = addition(far.proxy, 2);
      const Request_var last = addition(far.proxy, 4);
      bool served_other = false;
      // The inner wait runs in a handler that the outer wait runs: at the bound, or below it. It
      // waits beside a request to another peer.
      const Soon nested([&] {
        const Waiting other;
        send_and_wait(kind, orb, inner, inner);
        served_other = other.served;
        last->send_deferred();
      });
      send_and_wait(kind, orb, silent, last);
      EXPECT_EQ(served_other, bound > 1);

      if (kind != kNextResponse) {
        inner->get_response();
        last->get_response();
      }
      EXPECT_EQ(failure_of(inner), "");
      EXPECT_EQ(number_in(inner->return_value()), 3);
      EXPECT_EQ(failure_of(last), "");
      EXPECT_EQ(number_in(last->return_value()), 5);
    }
  }
}

TEST_F(NestedWaits, PastTheBoundAWaitForAnyAnswerServesOthersOnceItsPatienceEnds) {
  const Scripted quiet(keep_silent), far(add_one);
  const TAV_var<TAVGIOPConn> connections[] = {quiet.proxy->_stub()->_get_conn(),
                                              far.proxy->_stub()->_get_conn()};
  const base::ScopedValue depth(TAVGlobalTable::instance()->callback_depth, 0);
  const Request_var silent = addition(quiet.proxy, 1);
  const Request_var late = addition(far.proxy, 2);
  silent->send_deferred();
  const auto start = std::chrono::steady_clock::now();
  std::optional<std::chrono::steady_clock::duration> ran_after;
  bool refusing = false;
  // Only once the wait has lost patience does another handler run, which sends what it collects.
  const Soon other([&] {
    ran_after = std::chrono::steady_clock::now() - start;
    refusing = tav::NestedWait::refuses_requests();
    late->send_deferred();
  });
  Request_var next;
  ASSERT_TRUE(orb.get_next_response(next.out()));
  EXPECT_EQ(next.get(), late.get());
  EXPECT_EQ(failure_of(late), "");
  EXPECT_EQ(number_in(late->return_value()), 3);
  ASSERT_TRUE(ran_after.has_value());
  EXPECT_GE(*ran_after, tav::NestedWait::kPatience - std::chrono::milliseconds(100));
  EXPECT_TRUE(refusing);
  EXPECT_FALSE(tav::NestedWait::refuses_requests());
}

/// Ends a wait that would go on for ever: the cycle of the process dispatcher that runs past the
/// deadline raises.
class Deadline : dpIOHandler {
 public:
  explicit Deadline(long seconds) { dpDispatcher::instance()->startTimer(seconds, 0, this); }
  ~Deadline() override { dpDispatcher::instance()->stopTimer(this); }
  Deadline(const Deadline&) = delete;
  Deadline& operator=(const Deadline&) = delete;

 private:
  void timerExpired(long, long) override { throw std::runtime_error("the wait went on"); }
};

TEST_F(NestedWaits, PastTheBoundADeferredWaitSeesAnAnswerThatComesAfterItsPatienceEnds) {
  // Bound past the bound too, so that the connection has no dispatcher when the wait begins.
  const base::ScopedValue depth(TAVGlobalTable::instance()->callback_depth, 0);
  for (const bool any : {false, true}) {
    SCOPED_TRACE(any ? "get_next_response" : "get_response");
    const Scripted far([](Peer& peer, Message& request) {
      if (request.kind != wire::kRequest) return;
      std::this_thread::sleep_for(tav::NestedWait::kPatience + std::chrono::milliseconds(1500));
      add_one(peer, request);
    });
    const Request_var late = addition(far.proxy, 2);
    late->send_deferred();
    const Deadline deadline(15);
    if (any) {
      Request_var next;
      ASSERT_NO_THROW(ASSERT_TRUE(orb.get_next_response(next.out())));
      EXPECT_EQ(next.get(), late.get());
    } else {
      ASSERT_NO_THROW(late->get_response());
    }
    EXPECT_EQ(failure_of(late), "");
    EXPECT_EQ(number_in(late->return_value()), 3);
    EXPECT_FALSE(tav::NestedWait::refuses_requests());
  }
}

}  // namespace
}  // namespace dii
