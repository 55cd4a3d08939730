// The budget's waiters on a real dispatcher: woken from the process dispatcher as it is at the
// time, never lost, refused only once their budget has stalled, and a wait outside the
// dispatcher; and a budget whose descriptor cannot be watched, which refuses cleanly.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <list>
#include <memory>
#include <new>
#include <random>
#include <thread>
#include <vector>

#include "orblib/CORBA/src/exceptions/system_exceptions.h"
#include "orblib/dispatch/src/dispatcher.h"
#include "orblib/tav/src/giop/body_budget.h"
#include "tests/giop/failing_allocation.h"

namespace {

using tav::BodyBudget;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using Seconds = std::chrono::duration<double>;

constexpr std::size_t kMiB = std::size_t{1} << 20;
constexpr std::size_t kKiB = std::size_t{1} << 10;

struct Waiter final : tav::BudgetWaiter {
  void budget_ready() override { ++ready; }
  void budget_refused() override {
    ++refused;
    refused_at = Clock::now();
  }
  int ready = 0;
  int refused = 0;
  Clock::time_point refused_at{};
};

/// Runs cycles of the process dispatcher for `how_long`, calling `between` after each.
void run_for(Clock::duration how_long, auto&& between) {
  for (const auto until = Clock::now() + how_long; Clock::now() < until;) {
    long sec = 0;
    long usec = 20000;
    dpDispatcher::instance()->dispatch(sec, usec);
    between();
  }
}

TEST(BudgetWaiters, AreWokenOnTheProcessDispatcherOfTheTimeAfterTheirOwnIsSwappedAndDeleted) {
  BodyBudget budget;
  BodyBudget::Share holder;
  ASSERT_TRUE(budget.take_whole(holder, BodyBudget::kLargeBudget));
  BodyBudget::Share body;
  budget.begin(body, 20 * kMiB, false);
  ASSERT_EQ(budget.allowance(body), 0u);

  // The application waits on a dispatcher of its own, then goes back to the standard one and
  // deletes its own.
  dpDispatcher* const standard = dpDispatcher::instance();
  auto own = std::make_unique<dpDispatcher>();
  dpDispatcher::instance(own.get());
  Waiter waiter;
  budget.wait(body, waiter);
  dpDispatcher::instance(standard);
  own.reset();

  // Giving back touches no freed dispatcher, and the standard one wakes the waiter.
  holder.give_back();
  run_for(milliseconds(100), [] {});
  EXPECT_EQ(waiter.ready, 1) << "the waiter sleeps on a dispatcher that nobody runs";
  EXPECT_FALSE(budget.is_waiting(body));
  EXPECT_EQ(budget.allowance(body), 20 * kMiB);
}

/// Fills every descriptor from the lowest free one up to the last that a dispatcher watches.
void fill_descriptors() {
  rlimit limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
  if (limit.rlim_cur < dpFdMask::kCapacity + 16) {
    limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, dpFdMask::kCapacity + 16);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);
  }
  for (int fd = ::dup(2); fd < dpFdMask::kCapacity - 1; fd = ::dup(2)) ASSERT_GE(fd, 0);
}

TEST(BudgetWaiters, AFirstWaitWithEveryDescriptorThatADispatcherWatchesInUseIsRefusedCleanly) {
  // The table of descriptors is filled in a child of its own.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The adapter makes the process's budget at start-up, before connections take the
    // descriptors, so its first wait is watched.
    BodyBudget& process = BodyBudget::instance();
    fill_descriptors();
    BodyBudget::Share holder;
    BodyBudget::Share body;
    const bool whole = process.take_whole(holder, BodyBudget::kLargeBudget);
    process.begin(body, 20 * kMiB, false);
    Waiter waiter;
    process.wait(body, waiter);
    const bool waits = process.is_waiting(body);
    // A budget made now cannot be watched: its wait is refused, and changes nothing.
    BodyBudget late;
    BodyBudget::Share late_holder;
    BodyBudget::Share late_body;
    late.take_whole(late_holder, BodyBudget::kLargeBudget);
    late.begin(late_body, 20 * kMiB, false);
    bool refused = false;
    try {
      late.wait(late_body, waiter);
    } catch (const CORBA_NO_RESOURCES&) {
      refused = true;
    }
    ::_exit(whole && waits && refused && !late.is_waiting(late_body) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status)) << "the wait ended the process with signal "
                                 << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
}

/// The small budget held whole but for 8 KiB, and two bodies of 12 KiB at hand that wait for
/// room to hold them whole.
struct Stall {
  Stall() {
    budget.timeout(1);
    for (BodyBudget::Share& each : holders) EXPECT_TRUE(budget.take_whole(each, kMiB));
    EXPECT_TRUE(budget.take_whole(last, kMiB - 8 * kKiB));
    for (std::size_t i = 0; i < 2; ++i) {
      budget.begin(waiting[i], 12 * kKiB, true);
      EXPECT_EQ(budget.allowance(waiting[i]), 0u);
      budget.wait(waiting[i], waiters[i]);
    }
  }

  /// Serves a whole body of 4 KiB, which moves the budget.
  void move() {
    BodyBudget::Share small;
    EXPECT_TRUE(budget.take_whole(small, 4 * kKiB));
  }

  BodyBudget budget;
  BodyBudget::Share holders[63];
  BodyBudget::Share last;
  BodyBudget::Share waiting[2];
  Waiter waiters[2];
};

TEST(BudgetWaiters, AreRefusedTogetherOnlyOnceTheirBudgetHasStalledForTheTimeOut) {
  Stall stall;
  // For more than twice the time-out, small calls are served now and then.
  Clock::time_point last_move = Clock::now();
  run_for(std::chrono::milliseconds(2500), [&] {
    if (Clock::now() - last_move < milliseconds(100)) return;
    stall.move();
    last_move = Clock::now();
  });
  EXPECT_EQ(stall.waiters[0].refused + stall.waiters[1].refused, 0)
      << "a waiter was refused while its budget moved";
  // Then nothing moves: both are refused at one look, a little after the time-out.
  run_for(std::chrono::seconds(4), [] {});
  ASSERT_EQ(stall.waiters[0].refused, 1);
  ASSERT_EQ(stall.waiters[1].refused, 1);
  const double after = Seconds(stall.waiters[0].refused_at - last_move).count();
  std::printf("  refused %.2f s after the budget's last move, with a time-out of 1 s\n", after);
  EXPECT_GE(after, 1.0);
  EXPECT_LT(after, 3.0);
  EXPECT_LT(Seconds(stall.waiters[1].refused_at - stall.waiters[0].refused_at).count(), 0.05);
  EXPECT_FALSE(stall.budget.is_waiting(stall.waiting[0]));
  EXPECT_EQ(stall.waiters[0].ready + stall.waiters[1].ready, 0);
}

TEST(BudgetWaiters, AWaitOutsideTheDispatcherEndsWhenItsShareMayGoOnIsRefusedOrTimesOut) {
  {
    // A booking of all the budget whose peer went silent after a KiB is taken back for it.
    BodyBudget budget;
    BodyBudget::Share hog;
    budget.begin(hog, BodyBudget::kLargeBudget, false);
    budget.take(hog, kKiB);
    BodyBudget::Share echo;
    budget.begin(echo, 20 * kMiB, false);
    ASSERT_EQ(budget.allowance(echo), 0u);
    const auto start = Clock::now();
    EXPECT_EQ(budget.wait_here(echo, start + std::chrono::seconds(5)), BodyBudget::Outcome::ready);
    EXPECT_LT(Seconds(Clock::now() - start).count(), 1.0);
    EXPECT_EQ(budget.allowance(echo), 20 * kMiB);
    EXPECT_FALSE(budget.is_waiting(echo));
  }
  {
    Stall stall;
    const auto start = Clock::now();
    EXPECT_EQ(stall.budget.wait_here(stall.waiting[0], start + std::chrono::seconds(5)),
              BodyBudget::Outcome::refused);
    EXPECT_GE(Seconds(Clock::now() - start).count(), 1.0);
    EXPECT_FALSE(stall.budget.is_waiting(stall.waiting[0]));
    // Without a limit, the caller's deadline ends it.
    stall.budget.timeout(0);
    EXPECT_EQ(stall.budget.wait_here(stall.waiting[1], Clock::now() + milliseconds(300)),
              BodyBudget::Outcome::timed_out);
    EXPECT_FALSE(stall.budget.is_waiting(stall.waiting[1]));
  }
}

/// A reader of one body, as the connection is: it reads what its allowance lets it, waits when
/// that is nothing, and reads again only once it is woken.
struct Reader : tav::BudgetWaiter {
  void budget_ready() override { woken = true; }
  void budget_refused() override { refused = true; }
  BodyBudget::Share share;
  std::size_t size = 0;
  std::size_t arrived = 0;
  bool woken = false;
  bool refused = false;
};

TEST(BudgetWaiters, RandomRunsOnTheDispatcherLeaveNoWaiterAsleepWhileItMayTake) {
  for (const unsigned seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 chance(seed);
    const auto pick = [&](std::size_t low, std::size_t high) {
      return std::uniform_int_distribution<std::size_t>(low, high)(chance);
    };
    BodyBudget budget;
    std::list<Reader> readers;
    const auto any = [&](auto&& wanted) -> Reader* {
      std::vector<Reader*> found;
      for (Reader& reader : readers) {
        if (wanted(reader)) found.push_back(&reader);
      }
      return found.empty() ? nullptr : found[pick(0, found.size() - 1)];
    };
    const auto read = [&](Reader& reader) {
      reader.woken = false;
      if (reader.share.is_whole()) {
        reader.arrived = reader.size;
        return;
      }
      const std::size_t allowed = budget.allowance(reader.share);
      if (allowed == 0) {
        budget.wait(reader.share, reader);
        return;
      }
      const std::size_t count = pick(0, 2) == 0 ? allowed : pick(1, allowed);
      budget.take(reader.share, count);
      reader.arrived += count;
    };
    std::size_t served = 0;
    std::size_t refused_allocations = 0;
    for (int step = 0; step < 3000; ++step) {
      const std::size_t roll = pick(0, 9);
      if (roll < 2 && readers.size() < 200) {
        Reader& reader = readers.emplace_back();
        reader.size = pick(0, 2) == 0 ? pick(0, 16 * kKiB) : pick(1, 24 * kMiB);
        const bool at_hand = reader.size <= 16 * kKiB;
        if (at_hand && budget.take_whole(reader.share, reader.size)) {
          reader.arrived = reader.size;
        } else {
          budget.begin(reader.share, reader.size, at_hand);
          read(reader);
        }
      } else if (roll < 6) {
        // A woken reader reads; one that waits reads nothing.
        Reader* reader = any([&](const Reader& r) {
          return r.arrived != r.size && (r.woken || !budget.is_waiting(r.share));
        });
        if (reader && pick(0, 9) == 0) {
          // A want of memory: a wait that cannot be set up changes nothing.
          const std::size_t arrived = reader->arrived;
          try {
            const test::FailingAllocations failing;
            read(*reader);
          } catch (const std::bad_alloc&) {
            ++refused_allocations;
            ASSERT_FALSE(budget.is_waiting(reader->share));
            ASSERT_EQ(reader->arrived, arrived);
          }
        } else if (reader) {
          read(*reader);
        }
      } else if (roll < 8) {
        if (Reader* reader = any([](const Reader& r) { return r.arrived == r.size; })) {
          ++served;
          readers.remove_if([&](const Reader& each) { return &each == reader; });
        }
      } else if (roll == 8) {
        if (Reader* reader = any([](const Reader& r) { return r.arrived != r.size; })) {
          readers.remove_if([&](const Reader& each) { return &each == reader; });
        }
      }
      // The next cycle runs the wake-up that the step scheduled, which needs no memory.
      long sec = 0;
      long usec = 0;
      if (pick(0, 9) == 0) {
        const test::FailingAllocations failing;
        dpDispatcher::instance()->dispatch(sec, usec);
      } else {
        dpDispatcher::instance()->dispatch(sec, usec);
      }
      std::size_t held = 0;
      for (const Reader& reader : readers) {
        held += reader.share.held();
        ASSERT_FALSE(reader.refused);
        if (budget.is_waiting(reader.share)) {
          ASSERT_FALSE(reader.share.is_whole()) << "a whole share still waits";
          ASSERT_EQ(budget.allowance(reader.share), 0u) << "a waiter sleeps while it may take";
        }
        if (reader.share.is_whole()) {
          ASSERT_TRUE(reader.arrived == reader.size || reader.woken)
              << "a share let in whole was not told";
        }
      }
      ASSERT_EQ(budget.held(), held);
    }
    EXPECT_GT(served, 100u);
    std::printf("  seed %u: %zu served, %zu waits refused for want of memory\n", seed, served,
                refused_allocations);
  }
}

}  // namespace
