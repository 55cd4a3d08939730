// The clock that watches messages arrive on accepted connections.
#include <gtest/gtest.h>

#include <new>

#include "orblib/base/src/process/scope.h"
#include "orblib/dispatch/src/dispatcher.h"
#include "orblib/tav/src/giop/arrival_clock.h"
#include "tests/giop/links.h"

namespace {

using namespace test;
using wire::Order;
using namespace std::chrono_literals;

/// A process dispatcher whose first timer cannot start, as when the memory for it runs out.
struct FailingOnce : dpDispatcher {
  void startTimer(long sec, long usec, dpIOHandler* handler) override {
    if (std::exchange(failing, false)) throw std::bad_alloc();
    dpDispatcher::startTimer(sec, usec, handler);
  }
  bool failing = true;
};

/// Runs the process dispatcher until `conn` gives up its message, or for `limit`.
bool given_up_within(TAVGIOPConn& conn, Duration limit) {
  const auto deadline = Clock::now() + limit;
  while (Clock::now() < deadline) {
    long sec = 0;
    long usec = 100'000;
    dpDispatcher::instance()->dispatch(sec, usec);
    try {
      conn.try_receive();
    } catch (const CORBA_COMM_FAILURE&) {
      return true;
    } catch (const CORBA_Exception& e) {
      ADD_FAILURE() << e._name();
      return false;
    }
  }
  return false;
}

TEST(Arrival, AClockWhoseTimerCouldNotStartStartsItForTheNextMessage) {
  dpDispatcher* const process_dispatcher = dpDispatcher::instance();
  FailingOnce failing;
  dpDispatcher::instance(&failing);
  const base::ScopeExit restore([&] { dpDispatcher::instance(process_dispatcher); });
  tav::ArrivalLimits& limits = tav::ArrivalClock::instance().limits;
  const tav::ArrivalLimits usual = limits;
  limits.timeout = 1;
  const base::ScopeExit restore_limits([&] { limits = usual; });

  const Bytes half_a_header = wire::header(Order::big, wire::kRequest, 64).bytes();
  Incoming first;
  first.peer.send(Bytes(half_a_header.begin(), half_a_header.begin() + 6));
  ASSERT_TRUE(readable(first.conn->fd()));
  EXPECT_THROW(first.conn->try_receive(), std::bad_alloc);

  Incoming second;
  second.peer.send(Bytes(half_a_header.begin(), half_a_header.begin() + 6));
  ASSERT_TRUE(readable(second.conn->fd()));
  EXPECT_FALSE(second.conn->try_receive());
  EXPECT_TRUE(given_up_within(*second.conn, 5s)) << "the clock never looked";
  // The first is watched from its next read on.
  EXPECT_FALSE(first.conn->try_receive());
  EXPECT_TRUE(given_up_within(*first.conn, 5s));
}

}  // namespace
