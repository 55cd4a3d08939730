/*
 * Runs dpDispatcher and dpTimerQueue against handlers that count their calls, with socket pairs in
 * place of real peers. A test links handlers to descriptors or starts timers, runs one or more
 * cycles, and then checks who was called and what is still linked. Many cases change the
 * dispatcher from inside a handler, by unlinking, deleting the handler, nesting a cycle or
 * throwing, since a cycle must cope with its tables changing under it. A handler's result steers
 * what follows: positive asks for another turn, zero keeps the link, and negative gives it up.
 */
#include "orblib/dispatch/src/dispatcher.h"

#include <gmock/gmock.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <thread>

#include "orblib/base/src/process/descriptor.h"

namespace {

using testing::ElementsAre;
constexpr auto kRead = dpDispatcher::ReadMask;
constexpr auto kWrite = dpDispatcher::WriteMask;

struct Handler : dpIOHandler {
  explicit Handler(std::function<int(int)> on_event = [](int) { return 0; }) : action(on_event) {}

  int inputReady(int fd) override { return called(fd); }
  int outputReady(int fd) override { return called(fd); }
  // A timer has no descriptor, so the action gets -1, and its result is dropped.
  void timerExpired(long, long) override { called(-1); }
  int called(int fd) {
    ++calls;
    return action(fd);
  }

  std::function<int(int)> action;
  int calls = 0;
};

/// A descriptor that is always writable, and readable between `fill` and `drain`.
struct Channel {
  Channel() {
    int ends[2] = {-1, -1};
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, ends), 0);
    near.reset(ends[0]);
    far.reset(ends[1]);
  }
  int fd() const { return near.get(); }
  void fill() { EXPECT_EQ(write(far.get(), "x", 1), 1); }
  void drain() {
    char byte = 0;
    EXPECT_EQ(read(fd(), &byte, 1), 1);
  }

  base::Descriptor near, far;
};

class Dispatcher : public testing::Test {
 protected:
  int poll_once() {
    // A zero limit makes the cycle look once and return. A plain dispatch() waits until something
    // is ready, so tests that expect nothing use this.
    timeval none{};
    return dispatcher.dispatch(&none);
  }

  dpDispatcher dispatcher;
  // The channels are opened in this order. Several tests count on the descriptors of `two` being
  // higher than those of `one`.
  Channel one, two;
};

TEST_F(Dispatcher, KnowsWhenOneReaderIsAllThatItWaitsFor) {
  Handler reader, other;
  dispatcher.link(two.fd(), kRead, &reader);
  const auto alone = [&] { return dispatcher.waits_only_for(two.fd(), &reader); };
  EXPECT_TRUE(alone());
  EXPECT_FALSE(dispatcher.waits_only_for(two.fd(), &other));

  // One descriptor lies below the reader's and one above it, so interests on both sides are seen.
  for (const int fd : {one.fd(), two.far.get()}) {
    dispatcher.link(fd, kWrite, &other);
    EXPECT_FALSE(alone());
    dispatcher.unlink(fd);
  }
  EXPECT_TRUE(alone());

  // Another descriptor's interest counts while it has one of any kind, with or without a handler.
  dispatcher.link(one.fd(), kRead, nullptr);
  EXPECT_FALSE(alone());
  dispatcher.unlink(one.fd(), kRead);
  EXPECT_TRUE(alone());
  dispatcher.link(one.fd(), kRead, &other);
  dispatcher.link(one.fd(), kWrite, &other);
  // Writing is still linked on this descriptor, so dropping the interest in reading is not enough.
  dispatcher.unlink(one.fd(), kRead);
  EXPECT_FALSE(alone());
  dispatcher.unlink(one.fd(), kWrite);
  EXPECT_TRUE(alone());
  {
    Handler gone;
    // The handler's destruction at the end of the block takes its link away without an unlink.
    dispatcher.link(one.fd(), dpDispatcher::ExceptMask, &gone);
    EXPECT_FALSE(alone());
  }
  EXPECT_TRUE(alone());

  dispatcher.startTimer(60, 0, &other);
  EXPECT_FALSE(alone());
  dispatcher.stopTimer(&other);
  EXPECT_TRUE(alone());
  // A ready mark is pending work even on the reader's own descriptor, so the next cycle would not
  // just wait.
  dispatcher.setReady(two.fd(), kRead);
  EXPECT_FALSE(alone());

  struct Derived : dpDispatcher {
  } derived;
  // The link is the same as the one that gave true at the start, but for an object of a derived
  // class the answer is no.
  derived.link(two.fd(), kRead, &reader);
  EXPECT_FALSE(derived.waits_only_for(two.fd(), &reader));
}

TEST_F(Dispatcher, KeepsWatchingAnInterestWithoutAHandlerWhenHigherOnesGo) {
  // Whatever lies above `two` goes, its interest in reading without a handler stays.
  Handler reader;
  const int top = two.far.get();
  // The three ways are an explicit unlink of a higher descriptor, the destruction of its handler,
  // and the end of another kind of interest on `two` itself.
  const std::function<void()> ways_to_go[] = {
      [&] {
        Handler other;
        dispatcher.link(top, kRead, &other);
        dispatcher.unlink(top);
      },
      [&] {
        Handler gone;
        dispatcher.link(top, kWrite, &gone);
      },
      [&] {
        Handler other;
        dispatcher.link(two.fd(), kWrite, &other);
        dispatcher.unlink(two.fd(), kWrite);
      },
  };
  dispatcher.link(one.fd(), kRead, &reader);
  two.fill();
  for (const auto& go : ways_to_go) {
    dispatcher.link(two.fd(), kRead, nullptr);
    go();
    EXPECT_FALSE(dispatcher.waits_only_for(one.fd(), &reader));
    // The count includes a ready descriptor that has no handler, which is how the test sees that
    // `two` is still watched.
    EXPECT_EQ(poll_once(), 1) << "the descriptor is no longer watched";
    // Takes the bare interest away again, so each round starts with the reader alone.
    dispatcher.unlink(two.fd());
    EXPECT_TRUE(dispatcher.waits_only_for(one.fd(), &reader));
  }
  EXPECT_EQ(reader.calls, 0);
}

TEST_F(Dispatcher, ServesADescriptorBeyondTheRangeOfAnFdSet) {
  constexpr int kHigh = 3001;
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
  // Descriptor numbers end one below the limit, so 3001 needs a limit of at least 3002.
  if (limit.rlim_max <= kHigh) GTEST_SKIP() << "this process may not have that many descriptors";
  limit.rlim_cur = limit.rlim_max;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
  // The copy replaces the original, so from here on one.fd() is 3001 and the channel works through
  // the high number.
  one.near.reset(dup2(one.fd(), kHigh));

  Handler handler([&](int fd) {
    EXPECT_EQ(fd, kHigh);
    return 0;
  });
  dispatcher.link(kHigh, kRead, &handler);
  EXPECT_EQ(poll_once(), 0);
  one.fill();
  EXPECT_EQ(dispatcher.dispatch(), 1);
  EXPECT_EQ(handler.calls, 1);
  // Where 3001 is served, 4096 ends in an assertion. The death test runs in a child process, which
  // leaves this dispatcher as it is.
  EXPECT_DEATH(dispatcher.link(4096, kRead, &handler), "Assertion failed");
}

TEST_F(Dispatcher, APositiveResultIsServedAloneInTheNextCycle) {
  // Returns 1 on the first call and 0 on the second, so it asks for exactly one more turn.
  Handler eager([&](int) { return eager.calls == 1; });
  Handler other;
  dispatcher.link(one.fd(), kRead, &eager);
  dispatcher.link(two.fd(), kRead, &other);
  two.fill();
  // A mark counts just where a handler is linked for that kind. Nobody waits to write here, so
  // nothing is marked.
  EXPECT_EQ(dispatcher.setReady(one.fd(), kWrite), 0);
  EXPECT_EQ(dispatcher.setReady(one.fd(), kRead), 1);

  dispatcher.dispatch();
  dispatcher.dispatch();
  // The first cycle serves the mark, the second the turn that the result 1 asked for. `two` has
  // been readable all along but has to wait until the third.
  EXPECT_EQ(std::pair(eager.calls, other.calls), std::pair(2, 0));
  dispatcher.dispatch();
  EXPECT_EQ(std::pair(eager.calls, other.calls), std::pair(2, 1));
}

TEST_F(Dispatcher, AHandlerMayDeleteItselfAndDetachItsDescriptor) {
  struct Leaver : dpIOHandler {
    int inputReady(int) override {
      // The object is gone before the result is returned, so the dispatcher has to act on -1
      // without touching the handler again.
      delete this;
      return -1;
    }
  };
  Handler writer;
  dispatcher.link(one.fd(), kRead, new Leaver);
  dispatcher.link(one.fd(), kWrite, &writer);
  one.fill();
  EXPECT_EQ(dispatcher.dispatch(), 1);
  // The descriptor was writable as well, but the negative result of the reader detached it
  // altogether before the writer had its turn.
  EXPECT_EQ(writer.calls, 0);
  EXPECT_EQ(dispatcher.handler(one.fd(), kWrite), nullptr);
}

TEST_F(Dispatcher, AHandlerLeavesEveryDispatcherWhenItIsDestroyed) {
  Handler stays;
  auto leaves = std::make_unique<Handler>();
  dispatcher.link(one.fd(), kRead, leaves.get());
  dispatcher.link(one.fd(), kWrite, &stays);
  dispatcher.link(two.fd(), kRead, leaves.get());
  dispatcher.startTimer(0, 0, leaves.get());
  dispatcher.startTimer(0, 0, leaves.get());
  dpDispatcher nested;
  // The same handler is known to a second dispatcher, so its destructor has to reach both, along
  // with the repeated timers.
  nested.link(two.fd(), kWrite, leaves.get());
  nested.startTimer(0, 0, leaves.get());
  {
    // Gone before the handler, it leaves nothing for the handler's end to undo.
    dpDispatcher brief;
    brief.startTimer(0, 0, leaves.get());
  }
  leaves.reset();

  EXPECT_EQ(dispatcher.handler(one.fd(), kRead), nullptr);
  EXPECT_EQ(dispatcher.handler(one.fd(), kWrite), &stays);
  EXPECT_EQ(dispatcher.handler(two.fd(), kRead), nullptr);
  EXPECT_EQ(nested.handler(two.fd(), kWrite), nullptr);
  // No timeout to wait for means that no timer is left in the queue.
  EXPECT_EQ(dispatcher.calculateTimeout(nullptr), nullptr);
  EXPECT_EQ(nested.calculateTimeout(nullptr), nullptr);
  one.fill();
  two.fill();
  // Both channels hold a byte, but nobody is linked for reading any more. What counts is that
  // `one` can be written.
  EXPECT_EQ(poll_once(), 1);
  EXPECT_EQ(stays.calls, 1);
  timeval none{};
  EXPECT_EQ(nested.dispatch(&none), 0);
}

TEST_F(Dispatcher, AHandlerThatEndsInItsTimerLeavesItsOtherTimers) {
  struct Leaver : dpIOHandler {
    void timerExpired(long, long) override { delete this; }
  };
  auto* leaver = new Leaver;
  dispatcher.startTimer(0, 0, leaver);
  // Both timers are due in the same cycle. If the second survived the first, it would be called on
  // a deleted handler.
  dispatcher.startTimer(0, 0, leaver);
  // A timer fires once the clock has passed its due time, which a quick cycle may not yet see.
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  timeval soon{0, 1000};
  EXPECT_EQ(dispatcher.dispatch(&soon), 0);
  EXPECT_EQ(dispatcher.calculateTimeout(nullptr), nullptr);
}

TEST_F(Dispatcher, ANegativeResultSparesANewcomerWithTheSameDescriptor) {
  Handler newcomer;
  // Acts like a handler that closes its descriptor and sees the number reused at once. The -1
  // concerns the link of the handler that returned it, which is gone by then, so the newcomer's
  // link has to stay.
  Handler closing([&](int fd) {
    dispatcher.unlink(fd);
    dispatcher.link(fd, kRead, &newcomer);
    return -1;
  });
  dispatcher.link(one.fd(), kRead, &closing);
  one.fill();
  dispatcher.dispatch();
  EXPECT_EQ(dispatcher.handler(one.fd(), kRead), &newcomer);
}

TEST_F(Dispatcher, ReadyMarksSurviveAChangeOfTheHighestDescriptor) {
  Handler leaving([](int) { return -1; });
  Handler staying;
  dispatcher.link(one.fd(), kRead, &staying);
  // `leaving` detaches `two` in each cycle, so the highest descriptor falls and rises again from
  // round to round. There are more rounds than numbers up to `two`, so that the result does not
  // hang on where a cycle starts its search.
  for (int round = 1; round <= 2 * two.fd(); ++round) {
    dispatcher.link(two.fd(), kRead, &leaving);
    dispatcher.setReady(one.fd(), kRead);
    dispatcher.setReady(two.fd(), kRead);
    dispatcher.dispatch();
    ASSERT_EQ(staying.calls, round);
  }
}

TEST_F(Dispatcher, ReadyMarksSurviveANestedCycleAndAThrow) {
  Handler nesting([&](int) {
    // The first call runs a whole cycle inside the outer one. That cycle serves the other mark,
    // and the outer one must not serve it again, which makes two calls in all.
    if (nesting.calls == 1) {
      EXPECT_EQ(poll_once(), 1);
    }
    return 0;
  });
  // The return type has to be spelled out: a lambda that just throws would be deduced as void and
  // would not fit the function type.
  Handler throwing([](int) -> int { throw std::runtime_error("handler"); });
  const auto mark_both = [&](Handler& handler) {
    for (const int fd : {one.fd(), two.fd()}) {
      dispatcher.link(fd, kRead, &handler);
      dispatcher.setReady(fd, kRead);
    }
  };

  mark_both(nesting);
  dispatcher.dispatch();
  EXPECT_EQ(nesting.calls, 2);

  mark_both(throwing);
  // Each throw uses up one mark and leaves the other for the following cycle. The third cycle
  // finds none.
  EXPECT_THROW(poll_once(), std::runtime_error);
  EXPECT_THROW(poll_once(), std::runtime_error);
  EXPECT_EQ(poll_once(), 0);
}

TEST_F(Dispatcher, NoDescriptorIsAlwaysServedFirst) {
  std::vector<int> order;
  Handler handler([&](int fd) {
    order.push_back(fd);
    return 0;
  });
  dispatcher.link(one.fd(), kWrite, &handler);
  dispatcher.link(two.fd(), kWrite, &handler);
  std::set<int> first;
  // Both descriptors can be written in each cycle, so the first one called shows where the search
  // began. Over these cycles each of them must have come first at least once.
  for (int cycle = 0; cycle <= two.fd(); ++cycle) {
    order.clear();
    dispatcher.dispatch();
    first.insert(order.at(0));
  }
  EXPECT_THAT(first, ElementsAre(one.fd(), two.fd()));
}

TEST_F(Dispatcher, WhatANestedCycleServedIsNotServedAgain) {
  Handler handler([&](int fd) {
    (fd == one.fd() ? one : two).drain();
    // Both descriptors are ready when the outer cycle starts. The first call empties its own and
    // lets the nested cycle serve the other, so the outer cycle has to drop what it had noted for
    // that one. A third call would also find nothing to drain.
    if (handler.calls == 1) dispatcher.dispatch();
    return 0;
  });
  for (Channel* channel : {&one, &two}) {
    dispatcher.link(channel->fd(), kRead, &handler);
    channel->fill();
  }
  dispatcher.dispatch();
  EXPECT_EQ(handler.calls, 2);
}

TEST_F(Dispatcher, GoesOnAfterAHandlerThrows) {
  Handler thrower([](int) -> int { throw std::runtime_error("handler"); });
  dispatcher.link(one.fd(), kRead, &thrower);
  one.fill();
  EXPECT_THROW(dispatcher.dispatch(), std::runtime_error);
  one.drain();
  // A negative delay is already past due, so the next cycle fires the timer without waiting.
  dispatcher.startTimer(-1, 0, &thrower);
  EXPECT_THROW(dispatcher.dispatch(), std::runtime_error);
  // The timer left the queue although its handler threw, so it does not fire again.
  EXPECT_EQ(poll_once(), 0);
  EXPECT_EQ(thrower.calls, 2);
}

TEST_F(Dispatcher, DetachesAClosedDescriptorOfAnyKind) {
  for (const auto kind : {kRead, kWrite, dpDispatcher::ExceptMask}) {
    Handler handler;
    Channel closed;
    const int fd = closed.fd();
    dispatcher.link(fd, kind, &handler);
    // The descriptor is closed while still linked, which select reports as an error. The cycle
    // must find the dead link and remove it without calling the handler.
    closed.near.reset();
    EXPECT_EQ(poll_once(), 0);
    EXPECT_EQ(dispatcher.handler(fd, kind), nullptr);
    EXPECT_EQ(handler.calls, 0);
  }
}

TEST_F(Dispatcher, ReportsTheTimeLeftAndLeavesATimevalAlone) {
  timeval limit{0, 2000};
  EXPECT_EQ(dispatcher.dispatch(&limit), 0);
  // The overload with a pointer leaves the caller's limit as it was, while the one with two
  // numbers writes the time left into them.
  EXPECT_EQ(limit.tv_usec, 2000);

  long sec = 0, usec = 2000;
  EXPECT_EQ(dispatcher.dispatch(sec, usec), 0);
  EXPECT_EQ(std::pair(sec, usec), std::pair(0L, 0L));

  Handler timer;
  dispatcher.startTimer(0, 2000, &timer);
  // The limit is 1000 seconds, but the timer ends the wait after about two milliseconds. Nearly
  // all of the limit must be reported as left.
  sec = 1000;
  while (timer.calls == 0) EXPECT_EQ(dispatcher.dispatch(sec, usec), 0);
  EXPECT_THAT(sec, testing::AllOf(testing::Gt(900), testing::Lt(1000)));
}

TEST_F(Dispatcher, CountsWholeSecondsGivenAsMicroseconds) {
  Handler timer;
  // This is 500 seconds. Without the carry into seconds it could sort ahead of the timer of 200
  // seconds and make the wait too long.
  dispatcher.startTimer(0, 500'000'000, &timer);
  dispatcher.startTimer(200, 0, &timer);
  EXPECT_LE(dispatcher.calculateTimeout(nullptr)->tv_sec, 200);
}

TEST_F(Dispatcher, AnyOtherSelectErrorEndsTheProcess) {
  // A negative time is no valid argument for select. Unlike a closed descriptor, this error is not
  // repaired: the process exits with 1, here in the child of the death test.
  timeval invalid{-1, 0};
  EXPECT_EXIT(dispatcher.dispatch(&invalid), testing::ExitedWithCode(1), "Dispatcher: select");
}

TEST(TimerQueue, FiresInOrderAndStrictlyAfterTheDueTime) {
  std::string fired;
  const auto timer = [&fired](char name) {
    return Handler([&fired, name](int) {
      fired += name;
      return 0;
    });
  };
  Handler a = timer('a'), b = timer('b'), c = timer('c'), d = timer('d'), e = timer('e');
  dpTimerQueue queue;
  queue.insert({2, 0}, &c);
  queue.insert({1, 5}, &a);
  queue.insert({1, 5}, &b);  // A tie with the head goes behind it,
  queue.insert({2, 0}, &d);  // and a tie with any other goes in front.
  queue.insert({3, 0}, &e);
  queue.insert({0, 0}, &e);
  // Two entries belong to `e`, and one call removes the earlier, {0, 0}. The entry at {3, 0}
  // stays.
  queue.remove(&e);

  // The queue now holds a, b, d, c, e. An entry due exactly at the given time does not fire yet,
  // so `e` waits for {3, 1}.
  queue.expire({3, 0});
  EXPECT_EQ(fired, "abdc");
  queue.expire({3, 1});
  EXPECT_EQ(fired, "abdce");
}

}  // namespace
