// How each wait chooses what it serves, and a wait nested past the bound, which serves only its own
// connection until it has waited too long.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "orblib/base/src/process/scope.h"
#include "orblib/tav/src/giop/nested_wait.h"
#include "tests/giop/links.h"
#include "tests/support/soon.h"
#include "tests/support/waiting.h"

namespace {

using namespace test;
using namespace std::chrono_literals;
using tav::NestedWait;
using wire::Order;

/// Seconds since `start`.
double since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

TEST(NestedWait, EachWaitChoosesWhatItServesByItsKindAndTheSettings) {
  struct Row {
    NestedWait::Kind kind;
    bool no_callback;
    int depth;
    bool alone;
    bool bounded;
  };
  constexpr int kDefault = TAVGlobalTable::kCallbackDepth;
  const Row rows[] = {
      {NestedWait::kReply, false, kDefault, false, false},
      {NestedWait::kOther, false, kDefault, false, false},
      // The switch governs the waits for one reply; a poll or a wait for any deferred reply runs
      // the process's dispatcher still.
      {NestedWait::kReply, true, kDefault, true, false},
      {NestedWait::kOther, true, kDefault, false, false},
      // Past the bound any wait serves only its own, for a while; with the switch, to its end.
      {NestedWait::kReply, false, 0, true, true},
      {NestedWait::kOther, false, 0, true, true},
      {NestedWait::kReply, true, 0, true, false},
      {NestedWait::kOther, true, 0, true, true},
  };
  for (const Row& row : rows) {
    const base::ScopedValue no_callback(TAVGlobalTable::instance()->no_callback, row.no_callback);
    const base::ScopedValue depth(TAVGlobalTable::instance()->callback_depth, row.depth);
    const NestedWait wait(row.kind);
    const auto where = testing::Message() << row.kind << " " << row.no_callback << " " << row.depth;
    EXPECT_EQ(wait.alone(), row.alone) << where;
    EXPECT_EQ(wait.bounded(), row.bounded) << where;
    EXPECT_EQ(&wait.dispatcher() == dpDispatcher::instance(), !row.alone) << where;
  }
}

TEST(NestedWait, AWaitPastTheBoundServesOthersOnceItsPatienceEndsAndKeepsItsTimeOut) {
  Outgoing link;
  const base::ScopedValue depth(TAVGlobalTable::instance()->callback_depth, 0);
  const double patience = std::chrono::duration<double>(NestedWait::kPatience).count();
  for (const bool answered : {true, false}) {
    const CORBA::ULong id = link.ask();
    const auto start = Clock::now();
    std::optional<double> ran_after;
    bool refusing = false;
    const Soon other([&] {
      ran_after = since(start);
      refusing = NestedWait::refuses_requests();
      if (answered) link.peer.send(wire::reply(Order::big, id).u32(7));
    });
    const unsigned long timeout = static_cast<unsigned long>(patience) + 2;
    if (answered) {
      EXPECT_EQ(link.result(id, timeout), 7u);
    } else {
      EXPECT_THROW(link.result(id, timeout), CORBA_NO_RESPONSE);
      // The time-out went with the wait to the process's dispatcher, and kept its end.
      EXPECT_GE(since(start), timeout - 0.1);
    }
    ASSERT_TRUE(ran_after.has_value());
    EXPECT_GE(*ran_after, patience - 0.1);
    EXPECT_TRUE(refusing);
    EXPECT_FALSE(NestedWait::refuses_requests());
    EXPECT_EQ(dpDispatcher::instance()->handler(link.conn->fd(), dpDispatcher::ReadMask),
              link.conn.get());
  }
}

TEST(NestedWait, AWaitWithoutCallbacksNeverServesOthers) {
  Outgoing link;
  const base::ScopedValue no_callback(TAVGlobalTable::instance()->no_callback, true);
  const CORBA::ULong id = link.ask();
  bool ran = false;
  const Soon other([&] { ran = true; });
  EXPECT_THROW(link.result(id, NestedWait::kPatience.count() + 1), CORBA_NO_RESPONSE);
  EXPECT_FALSE(ran);
}

TEST(NestedWait, AWaitThatRefusesRequestsStopsInTheCycleThatBringsItsReply) {
  Outgoing link;
  const base::ScopedValue depth(TAVGlobalTable::instance()->callback_depth, 0);
  const CORBA::ULong id = link.ask();
  bool refusing_before = false;
  std::optional<bool> answered_then, refusing_then;
  std::unique_ptr<Soon> after_reply;
  // The reply is readable when the next cycle begins, and that cycle's timers run after its input.
  const Soon reply(
      [&] {
        refusing_before = NestedWait::refuses_requests();
        link.peer.send(wire::reply(Order::big, id).u32(7));
        std::this_thread::sleep_for(50ms);
        after_reply = std::make_unique<Soon>([&] {
          answered_then = link.conn->is_reply_received(id);
          refusing_then = NestedWait::refuses_requests();
        });
      },
      NestedWait::kPatience + 300ms);
  EXPECT_EQ(link.result(id, 10), 7u);
  EXPECT_TRUE(refusing_before);
  ASSERT_TRUE(refusing_then.has_value());
  EXPECT_TRUE(*answered_then);
  EXPECT_FALSE(*refusing_then) << "a request in the cycle of the reply would be refused";
}

}  // namespace
