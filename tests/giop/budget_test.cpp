// The budget of bodies alone, driven by long random runs of readers that begin bodies, take what
// they may, stall, close, wait and are served, with the rule checked after every step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <list>
#include <new>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "orblib/dispatch/src/dispatcher.h"
#include "orblib/tav/src/giop/body_budget.h"
#include "tests/giop/failing_allocation.h"

namespace {

using tav::BodyBudget;

constexpr std::size_t kMiB = std::size_t{1} << 20;
constexpr std::size_t kStage = std::size_t{16} << 10;

/// A reader of one body, as the connection is: it reads what its allowance lets it, and waits
/// when that is nothing.
struct Reader : tav::BudgetWaiter {
  void budget_ready() override {
    woken = true;
    ++wakes;
  }
  void budget_refused() override {}
  static inline std::size_t wakes = 0;

  BodyBudget::Share body;
  std::size_t size = 0;
  std::size_t arrived = 0;
  std::uint64_t began = 0;
  bool woken = false;

  bool is_whole() const { return arrived == size; }
};

class RandomRun {
 public:
  explicit RandomRun(unsigned seed) : _chance(seed) {}

  void step() {
    switch (pick(0, 9)) {
      case 0:
      case 1:
        if (_readers.size() < 48) begin();
        break;
      case 2:
      case 3:
      case 4:
      case 5:
        arrive();
        break;
      case 6:
        serve();
        break;
      case 7:
        close();
        break;
      case 8:
        refuse();
        break;
      default:
        // A stall: nobody sends.
        break;
    }
    // The next cycle of the process dispatcher runs the wake-up that the step scheduled, which
    // needs no memory.
    long sec = 0;
    long usec = 0;
    if (pick(0, 9) == 0) {
      const test::FailingAllocations failing;
      dpDispatcher::instance()->dispatch(sec, usec);
    } else {
      dpDispatcher::instance()->dispatch(sec, usec);
    }
  }

  void check() const {
    for (const bool small : {true, false}) {
      std::vector<const Reader*> under_way;
      std::size_t held = 0;
      for (const Reader& reader : _readers) {
        if (BodyBudget::is_small(reader.size) != small) continue;
        held += reader.arrived;
        if (!reader.is_whole()) under_way.push_back(&reader);
      }
      const std::size_t capacity = small ? BodyBudget::kSmallBudget : BodyBudget::kLargeBudget;
      ASSERT_EQ(small ? _budget.held_small() : _budget.held_large(), held);
      ASSERT_LE(held, capacity);
      check_order(under_way, held, capacity);
      // With no whole body to wait for, the first under way may take all it lacks at once.
      if (!under_way.empty() && held == held_under_way(under_way)) {
        const Reader* first = *std::min_element(under_way.begin(), under_way.end(), goes_before);
        ASSERT_EQ(_budget.allowance(first->body), first->size - first->arrived);
      }
    }
    for (const Reader& reader : _readers) {
      if (_budget.is_waiting(reader.body)) {
        ASSERT_EQ(_budget.allowance(reader.body), 0u) << "a waiter sleeps while it may take";
      }
      ASSERT_TRUE(reader.body.is_begun()) << "a body was given up by the budget";
    }
  }

  std::size_t served = 0;
  std::size_t waits = 0;
  std::size_t refused_allocations = 0;

 private:
  std::size_t pick(std::size_t low, std::size_t high) {
    return std::uniform_int_distribution<std::size_t>(low, high)(_chance);
  }

  Reader* any(auto&& wanted) {
    std::vector<Reader*> found;
    for (Reader& reader : _readers) {
      if (wanted(reader)) found.push_back(&reader);
    }
    return found.empty() ? nullptr : found[pick(0, found.size() - 1)];
  }

  void begin() {
    Reader& reader = _readers.emplace_back();
    switch (pick(0, 3)) {
      case 0:
        reader.size = pick(0, kStage);
        break;
      case 1:
        reader.size = pick(1, BodyBudget::kSmallBody);
        break;
      case 2:
        reader.size = pick(BodyBudget::kSmallBody + 1, 40 * kMiB);
        break;
      default:
        reader.size = pick(BodyBudget::kSmallBody + 1, BodyBudget::kLargeBudget);
        break;
    }
    reader.began = _began++;
    if (reader.size <= kStage && _budget.take_whole(reader.body, reader.size)) {
      reader.arrived = reader.size;
      return;
    }
    _budget.begin(reader.body, reader.size, false);
    read(reader);
  }

  /// What a reader does when bytes are there: takes some of its allowance, or waits.
  void read(Reader& reader) {
    const std::size_t allowed = _budget.allowance(reader.body);
    if (allowed == 0) {
      _budget.wait(reader.body, reader);
      ++waits;
      return;
    }
    const std::size_t count = pick(0, 3) == 0 ? allowed : pick(1, allowed);
    _budget.take(reader.body, count);
    reader.arrived += count;
    ASSERT_EQ(reader.body.is_whole(), reader.is_whole());
  }

  void arrive() {
    // A woken reader reads first; one that is not woken and waits gets nothing.
    Reader* reader = any([](const Reader& r) { return r.woken && !r.is_whole(); });
    if (!reader) {
      reader =
          any([this](const Reader& r) { return !r.is_whole() && !_budget.is_waiting(r.body); });
    }
    if (!reader) return;
    reader->woken = false;
    if (pick(0, 9) != 0) {
      read(*reader);
      return;
    }
    // A want of memory: a wait that cannot be set up changes nothing, and the reader tries again.
    const std::size_t arrived = reader->arrived;
    try {
      const test::FailingAllocations failing;
      read(*reader);
    } catch (const std::bad_alloc&) {
      ++refused_allocations;
      ASSERT_FALSE(_budget.is_waiting(reader->body));
      ASSERT_EQ(reader->arrived, arrived);
      ASSERT_EQ(reader->body.held(), arrived);
    }
  }

  void serve() {
    Reader* reader = any([](const Reader& r) { return r.is_whole(); });
    if (!reader) return;
    ++served;
    remove(*reader);
  }

  void close() {
    if (Reader* reader = any([](const Reader& r) { return !r.is_whole(); })) remove(*reader);
  }

  /// The clock refuses a message that has waited its whole time-out.
  void refuse() {
    Reader* reader = any([this](const Reader& r) { return _budget.is_waiting(r.body); });
    if (reader && pick(0, 3) == 0) remove(*reader);
  }

  void remove(Reader& reader) {
    if (pick(0, 9) == 0) {
      const test::FailingAllocations failing;
      reader.body.give_back();
    }
    _readers.remove_if([&](const Reader& each) { return &each == &reader; });
  }

  /// Checks the rule on the model's own figures, and that every body begun can finish: serving
  /// the whole ones, then letting the first under way take all it lacks, again and again.
  static bool goes_before(const Reader* a, const Reader* b) {
    const std::size_t lack_a = a->size - a->arrived;
    const std::size_t lack_b = b->size - b->arrived;
    return lack_a < lack_b || (lack_a == lack_b && a->began < b->began);
  }

  static std::size_t held_under_way(const std::vector<const Reader*>& under_way) {
    std::size_t held = 0;
    for (const Reader* reader : under_way) held += reader->arrived;
    return held;
  }

  static void check_order(std::vector<const Reader*> under_way, std::size_t held,
                          std::size_t capacity) {
    std::sort(under_way.begin(), under_way.end(), goes_before);
    std::size_t behind = 0;
    for (const Reader* reader : under_way) behind += reader->arrived;
    for (const Reader* reader : under_way) {
      const auto slack = static_cast<std::int64_t>(capacity) - static_cast<std::int64_t>(behind) -
                         static_cast<std::int64_t>(reader->size - reader->arrived);
      if (reader->arrived != 0) {
        ASSERT_GE(slack, 0) << "a body with bytes cannot finish";
      }
      behind -= reader->arrived;
    }
    held = held_under_way(under_way);
    for (const Reader* reader : under_way) {
      const std::size_t lacking = reader->size - reader->arrived;
      ASSERT_LE(lacking, capacity - held) << "the first body under way cannot finish";
      held -= reader->arrived;
    }
  }

  std::mt19937 _chance;
  BodyBudget _budget;
  std::list<Reader> _readers;
  std::uint64_t _began = 0;
};

TEST(Budget, LongRandomRunsKeepEveryBodyAbleToFinishAndNoWaiterAsleepWhileItMayTake) {
  for (const unsigned seed : {1u, 2u, 3u, 20261229u, 77u, 4096u}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    RandomRun run(seed);
    for (int step = 0; step < 4000; ++step) {
      run.step();
      run.check();
      if (testing::Test::HasFatalFailure()) {
        ADD_FAILURE() << "at step " << step;
        return;
      }
    }
    EXPECT_GT(run.served, 100u);
    std::printf(
        "  seed %u: %zu bodies served, %zu waits, %zu woken, %zu waits refused for want "
        "of memory\n",
        seed, run.served, run.waits, std::exchange(Reader::wakes, 0), run.refused_allocations);
  }
}

TEST(Budget, AHeaderThatAnnouncesMuchAndSendsLittleKeepsNobodyOut) {
  BodyBudget budget;
  BodyBudget::Share hog;
  budget.begin(hog, BodyBudget::kLargeBudget, false);
  budget.take(hog, 1);
  BodyBudget::Share echo;
  budget.begin(echo, 20 * kMiB, false);
  EXPECT_EQ(budget.allowance(echo), 20 * kMiB);
  budget.take(echo, 20 * kMiB);
  EXPECT_TRUE(echo.is_whole());
  // The hog may go on up to what is free, and then waits for the echo to be served.
  EXPECT_EQ(budget.allowance(hog), BodyBudget::kLargeBudget - 20 * kMiB - 1);
}

TEST(Budget, ABodyThatHasArrivedFurtherIsAheadOfOneThatLacksMore) {
  BodyBudget budget;
  // All but a MiB of a body that fills the budget has come: the rest is its own.
  BodyBudget::Share nearly;
  budget.begin(nearly, BodyBudget::kLargeBudget, false);
  budget.take(nearly, BodyBudget::kLargeBudget - kMiB);
  BodyBudget::Share later;
  budget.begin(later, 20 * kMiB, false);
  EXPECT_EQ(budget.allowance(later), 0u);
  budget.take(nearly, kMiB);
  nearly.give_back();
  EXPECT_EQ(budget.allowance(later), 20 * kMiB);
  EXPECT_EQ(budget.held(), 0u);
}

}  // namespace
