// The clock that watches messages arrive on accepted connections.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <new>

#include "orblib/base/src/process/scope.h"
#include "orblib/dispatch/src/dispatcher.h"
#include "orblib/tav/src/giop/arrival_clock.h"
#include "orblib/tav/src/giop/body_budget.h"
#include "tests/giop/failing_timer.h"
#include "tests/giop/links.h"

namespace {

using namespace test;
using wire::Order;
using namespace std::chrono_literals;

/// Runs the process dispatcher until `conn` gives up its message, or for `limit`.
bool given_up_within(TAVGIOPConn& conn, Duration limit) {
  // The deadline is looked at only between rounds, so the wait can outlast it by one dispatch and
  // one read.
  const auto deadline = Clock::now() + limit;
  while (Clock::now() < deadline) {
    // Set afresh in each round, so that every dispatch is given a tenth of a second whatever the
    // last one left in the variables.
    long sec = 0;
    long usec = 100'000;
    dpDispatcher::instance()->dispatch(sec, usec);
    try {
      // What it returns does not matter here: only an exception ends the loop early.
      conn.try_receive();
    } catch (const CORBA_COMM_FAILURE&) {
      // Must come before the handler of the base class, which would otherwise take this exception
      // and report it as a failure.
      return true;
    } catch (const CORBA_Exception& e) {
      ADD_FAILURE() << e._name();
      return false;
    }
  }
  return false;
}

TEST(Arrival, AClockWhoseTimerCouldNotStartStartsItForTheNextMessage) {
  const FailingTimer first_timer(0);
  tav::ArrivalLimits& limits = tav::ArrivalClock::instance().limits;
  // A copy, because the limits belong to the clock that the whole process shares. The scope exit
  // puts them back even when an ASSERT leaves the test early.
  const tav::ArrivalLimits usual = limits;
  limits.timeout = 1;
  const base::ScopeExit restore_limits([&] { limits = usual; });

  const Bytes half_a_header = wire::header(Order::big, wire::kRequest, 64).bytes();
  Incoming first;
  // Six of the twelve bytes of a GIOP header: a message has begun, but not even its size is known.
  first.peer.send(Bytes(half_a_header.begin(), half_a_header.begin() + 6));
  ASSERT_TRUE(readable(first.conn->fd()));
  EXPECT_THROW(first.conn->try_receive(), std::bad_alloc);

  Incoming second;
  second.peer.send(Bytes(half_a_header.begin(), half_a_header.begin() + 6));
  ASSERT_TRUE(readable(second.conn->fd()));
  // The same bytes as on the first connection, but now nothing is thrown: the message is merely
  // incomplete, and the wait below shows that it is watched.
  EXPECT_FALSE(second.conn->try_receive());
  EXPECT_TRUE(given_up_within(*second.conn, 5s)) << "the clock never looked";
  // The first is watched from its next read on.
  EXPECT_FALSE(first.conn->try_receive());
  EXPECT_TRUE(given_up_within(*first.conn, 5s));
}

TEST(Arrival, AWholeRequestIsHandedOverWhenWatchingTheNextMessageFails) {
  const FailingTimer first_timer(0);

  Incoming link;
  Bytes both = wire::cancel_request(Order::big, 7).message();
  const Bytes next = wire::header(Order::big, wire::kRequest, 64).bytes();
  // One send carries a whole message and the start of another, so the failure to watch the second
  // comes up while the first is ready to be returned.
  both.insert(both.end(), next.begin(), next.begin() + 6);
  link.peer.send(both);
  ASSERT_TRUE(readable(link.conn->fd()));
  const Received whole = link.conn->try_receive();
  ASSERT_TRUE(whole) << "the whole message was lost";
  EXPECT_EQ(whole->type(), GIOP::CancelRequest);
}

/// Holds all but a byte of the budget of large bodies, as a body under way would.
struct BudgetTaken {
  BudgetTaken() {
    tav::BodyBudget& budget = tav::BodyBudget::instance();
    budget.begin(holder, tav::BodyBudget::kLargeBudget, false);
    // Leaving one byte out keeps this body unfinished, so it goes on holding its share while the
    // test runs.
    budget.take(holder, tav::BodyBudget::kLargeBudget - 1);
  }
  tav::BodyBudget::Share holder;
};

TEST(Arrival, AWaitOutsideTheDispatcherForABodyThatWaitsForTheBudgetEndsAtItsTimeOut) {
  // Declared before the link, and so destroyed after it: the budget stays taken for as long as the
  // connection exists.
  const BudgetTaken taken;
  Incoming link;
  // More than the stage holds, so that the socket stays readable.
  link.peer.send(wire::header(Order::big, wire::kRequest, 20 << 20).bytes() +
                 Bytes(256 << 10, 'b'));
  ASSERT_TRUE(readable(link.conn->fd()));
  // Processor time, unlike the clock below, hardly grows while the process sleeps. That tells a
  // blocked wait from one that keeps polling a readable socket.
  const auto cpu = [] { return std::clock(); };
  const std::clock_t cpu_before = cpu();
  const Clock::time_point start = Clock::now();
  EXPECT_THROW(link.conn->receive(2), CORBA_NO_RESPONSE);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const double busy = static_cast<double>(cpu() - cpu_before) / CLOCKS_PER_SEC;
  std::printf("  the wait ended after %.1f s, with %.2f s of processor time\n", seconds, busy);
  // Half a second under the time-out of 2 leaves room for coarse timers, yet rules out a wait that
  // ended at once.
  EXPECT_GE(seconds, 1.5);
  EXPECT_LT(busy, seconds / 2) << "the wait spun";
}

TEST(Arrival, AWaitOutsideTheDispatcherIsRefusedOnceTheBudgetHasStalledForItsTimeOut) {
  tav::BodyBudget& budget = tav::BodyBudget::instance();
  // Far shorter than the 30 given to receive() below, so the budget's time-out is the one that
  // runs out first.
  budget.timeout(1);
  const base::ScopeExit restore_timeout([&] { budget.timeout(tav::ArrivalLimits{}.timeout); });
  const BudgetTaken taken;
  Incoming link;
  link.peer.send(wire::header(Order::big, wire::kRequest, 20 << 20).bytes() +
                 Bytes(256 << 10, 'b'));
  ASSERT_TRUE(readable(link.conn->fd()));
  const Clock::time_point start = Clock::now();
  try {
    link.conn->receive(30);
    ADD_FAILURE() << "the body was read beside a budget that has no room for it";
  } catch (const CORBA_COMM_FAILURE& failure) {
    // The minor code tells a refusal for want of room from other communication failures.
    EXPECT_EQ(failure.minor, static_cast<CORBA::ULong>(ENOBUFS));
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("  refused after %.1f s\n", seconds);
  // Lies between the two time-outs, 1 and 30, and so shows which of them ended the wait.
  EXPECT_LT(seconds, 10.0) << "the wait outlasted the budget's time-out";
  EXPECT_FALSE(link.conn->is_open());
}

}  // namespace
