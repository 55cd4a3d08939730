// The rule of the budget of bodies, driven by long random runs that fill both budgets, with a
// check of its own after every step: nothing holds more than its budget, every booked body can
// finish, the trailing bodies stay in a sound order, the bodies that wait are let in in turn, a
// booking is taken back only from a body gone silent or far behind, and from every state reached
// all bodies finish. Sizes and pieces lie on a coarse lattice, with the budget's own size among
// them, so that remainders meet what is free and one another exactly, as they do at the edges.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "orblib/tav/src/giop/body_budget.h"
#include "orblib/tav/src/giop/budget_order.h"

namespace {

using tav::BodyBudget;
using tav::BudgetOrder;
using State = BudgetOrder::State;
using Time = BudgetOrder::Time;
using std::chrono::milliseconds;

constexpr std::size_t kMiB = std::size_t{1} << 20;
constexpr std::size_t kKiB = std::size_t{1} << 10;
constexpr std::size_t kStage = std::size_t{16} << 10;
/// The lattice of small sizes and pieces; that of large ones is a sixteenth of their budget.
constexpr std::size_t kUnit = 64 * kKiB;

/// Stands for a reader that waits: the order only asks whether an entry has one.
struct Sleeper final : tav::BudgetWaiter {
  void budget_ready() override {}
  void budget_refused() override {}
} sleeper;

/// One body of the model, with what the check knows of it by itself.
struct Body {
  std::size_t size = 0;
  bool small = true;
  std::uint64_t joined = 0;
  BudgetOrder::Entry entry;
  std::size_t arrived = 0;
  // The state after the step before, and what the model saw of its booking.
  State was = State::none;
  bool waited = false;
  std::uint64_t turn_before = 0;
  bool waited_for_booking = false;
  // Whether it waited when the budget's callback ran, after the step's own change.
  bool waits_at_admit = false;
  std::uint64_t turn = 0;
  Time booked_at{};
  std::size_t arrived_when_booked = 0;
  Time paced_at{};
  std::size_t arrived_when_paced = 0;

  std::size_t lacks() const { return size - arrived; }
  bool waits() const { return entry.waiter != nullptr; }
};

/// A step of a run, kept so that the run can be played again up to any step.
struct Step {
  enum Kind { join, take, wait, leave, pass } kind;
  int id = 0;
  std::size_t amount = 0;
  bool at_hand = false;
};

/// Both budgets and their bodies, moved only by steps, as a connection's reader and the budget's
/// dispatcher callback would move them.
class World {
 public:
  World(std::size_t small_capacity, std::size_t large_capacity)
      : _small(small_capacity), _large(large_capacity) {}

  /// Applies `step`, and then runs the budget's callback, unless told not to.
  void apply(const Step& step, bool callback = true) {
    switch (step.kind) {
      case Step::join:
        begin(step);
        break;
      case Step::take: {
        Body& body = *bodies.at(step.id);
        order(body).take(body.entry, step.amount, now);
        body.entry.waiter = nullptr;
        body.arrived += step.amount;
        if (BudgetOrder::keeps_pace(body.arrived - body.arrived_when_paced, now - body.paced_at)) {
          body.paced_at = now;
          body.arrived_when_paced = body.arrived;
        }
        break;
      }
      case Step::wait:
        bodies.at(step.id)->entry.waiter = &sleeper;
        break;
      case Step::leave: {
        Body& body = *bodies.at(step.id);
        order(body).leave(body.entry);
        bodies.erase(step.id);
        break;
      }
      case Step::pass:
        now += milliseconds(step.amount);
        break;
    }
    if (!callback) return;
    for (auto& [id, body] : bodies) body->waits_at_admit = body->waits();
    // The budget's callback runs after every change: it lets in, and wakes the waiters that may
    // take.
    for (BudgetOrder* each : {&_small, &_large}) {
      each->admit(now, [](BudgetOrder::Entry&, tav::BudgetWaiter&) {});
    }
    // A body at hand that was let in is made whole from the stage by its reader.
    for (auto& [id, body] : bodies) {
      if (body->entry.state != State::whole || body->arrived == body->size) continue;
      EXPECT_TRUE(body->entry.at_hand) << "a body became whole without its bytes";
      body->arrived = body->size;
    }
  }

  BudgetOrder& order(const Body& body) { return body.small ? _small : _large; }
  const BudgetOrder& order(bool small) const { return small ? _small : _large; }

  std::map<int, std::unique_ptr<Body>> bodies;
  Time now{};
  int next_id = 0;
  std::size_t whole_refused = 0;

 private:
  void begin(const Step& step) {
    auto made = std::make_unique<Body>();
    Body& body = *made;
    bodies.emplace(step.id, std::move(made));
    body.size = step.amount;
    body.small = BodyBudget::is_small(body.size);
    body.joined = static_cast<std::uint64_t>(step.id);
    body.entry.size = body.size;
    // A body that came whole into the stage tries the quick way first, as the reader does.
    if (step.at_hand && order(body).take_whole(body.entry)) {
      body.arrived = body.size;
      return;
    }
    if (step.at_hand) ++whole_refused;
    order(body).join(body.entry, step.at_hand, now);
    if (body.entry.state == State::whole) {
      body.arrived = body.size;
    } else if (order(body).allowance(body.entry) == 0) {
      body.entry.waiter = &sleeper;
    }
  }

  BudgetOrder _small;
  BudgetOrder _large;
};

/// What the check counts of one budget, from the bodies alone.
struct Counts {
  std::int64_t capacity = 0;
  std::int64_t whole = 0;
  std::int64_t arrived = 0;
  std::int64_t booked = 0;
  std::int64_t unheld() const { return capacity - whole - arrived; }
  std::int64_t free() const { return unheld() - booked; }
};

class RandomRun {
 public:
  RandomRun(unsigned seed, int length, std::size_t small_capacity, std::size_t large_capacity)
      : _chance(seed), _length(length), _world(small_capacity, large_capacity) {}

  /// Plays the run, checking every step, and from every state reached that all bodies finish.
  void play() {
    for (int at = 0; at < _length; ++at) {
      if (at % 150 == 0) _phase = static_cast<int>(pick(0, 3));
      const Step step = next_step();
      before_step();
      _world.apply(step);
      check_step(step);
      if (testing::Test::HasFatalFailure()) {
        ADD_FAILURE() << "at step " << at;
        return;
      }
      check_all_finish();
      if (testing::Test::HasFatalFailure()) {
        ADD_FAILURE() << "from the state reached at step " << at;
        return;
      }
    }
  }

  std::size_t most_held[2] = {0, 0};
  std::size_t whole_refused() const { return _world.whole_refused; }
  std::size_t taken_back = 0;
  std::size_t served = 0;

 private:
  std::size_t pick(std::size_t low, std::size_t high) {
    return std::uniform_int_distribution<std::size_t>(low, high)(_chance);
  }

  Body* any(auto&& wanted) {
    std::vector<Body*> found;
    for (auto& [id, body] : _world.bodies) {
      if (wanted(*body)) found.push_back(body.get());
    }
    return found.empty() ? nullptr : found[pick(0, found.size() - 1)];
  }

  static bool is_under_way(const Body& body) { return body.entry.is_under_way(); }

  Step next_step() {
    // Phases of a crowd coming, of its being served, of both at once, and of servants that
    // serve nothing for a while.
    static constexpr int kJoinWeight[] = {7, 1, 3, 12};
    static constexpr int kServeWeight[] = {1, 6, 3, 0};
    if (_burst != 0) return take();
    const int roll = static_cast<int>(pick(0, 19));
    if (roll < kJoinWeight[_phase] && _world.bodies.size() < 400) return join();
    if (roll < kJoinWeight[_phase] + kServeWeight[_phase]) {
      if (Body* body = any([](const Body& b) { return b.entry.state == State::whole; })) {
        ++served;
        return {Step::leave, id_of(*body)};
      }
    }
    if (roll == 19) {
      // A peer gone, or given up by the clock of arrivals.
      if (Body* body = any(is_under_way)) return {Step::leave, id_of(*body)};
    }
    if (roll == 18 && _phase == 3) {
      // A burst: the small bodies' peers send all they may, and fill their budget.
      _burst = 40;
      return take();
    }
    if (roll >= 16) {
      static constexpr std::size_t kPauses[] = {1, 20, 100, 300, 500, 1000, 3000};
      return {Step::pass, 0, kPauses[pick(0, 6)]};
    }
    return take();
  }

  Step join() {
    const int id = _world.next_id++;
    const std::size_t kind = pick(0, 19);
    if (kind < 3) return {Step::join, id, pick(0, kStage), true};
    if (kind < 5) return {Step::join, id, gap(), true};
    if (kind < 14) return {Step::join, id, kUnit * pick(1, BodyBudget::kSmallBody / kUnit)};
    if (kind < 19) return {Step::join, id, unit(false) * pick(1, 15)};
    return {Step::join, id, _world.order(false).capacity()};
  }

  std::size_t unit(bool small) const { return small ? kUnit : _world.order(false).capacity() / 16; }

  /// A whole small body the size of a gap: what is unheld, or that less a remainder, or the
  /// difference of two remainders, so that whole bodies meet the edges of the others exactly.
  std::size_t gap() {
    const BudgetOrder& order = _world.order(true);
    const Body* one = any([](const Body& b) { return b.small && is_under_way(b); });
    const Body* other = any([](const Body& b) { return b.small && is_under_way(b); });
    std::size_t size = order.unheld();
    if (one && pick(0, 2) != 0) {
      const std::size_t lacks = one->lacks();
      size = pick(0, 1) == 0 && other
                 ? std::max(lacks, other->lacks()) - std::min(lacks, other->lacks())
                 : size - std::min(size, lacks);
    }
    return std::clamp<std::size_t>(size, 1, BodyBudget::kSmallBody);
  }

  /// A peer sends: its reader takes part of its allowance, or waits when that is nothing. A
  /// waiting reader reads nothing until it is woken.
  Step take() {
    // Half the time a small body, which are many and each little.
    const bool burst = _burst != 0;
    if (burst) --_burst;
    const bool small_only = burst || pick(0, 1) == 0;
    Body* body = any([&](const Body& b) {
      return (b.entry.state == State::booked || b.entry.state == State::trailing) && !b.waits() &&
             (b.small || !small_only);
    });
    if (!body) return {Step::pass, 0, 1};
    const std::size_t allowed = _world.order(*body).allowance(body->entry);
    if (allowed == 0) return {Step::wait, id_of(*body)};
    std::size_t amount = 0;
    switch (burst ? 0 : pick(0, 5)) {
      case 0:
      case 1:
        amount = allowed;
        break;
      case 2:
        // A slow peer, or one that trickles.
        amount = pick(0, 1) == 0 ? 1 : pick(1, std::min(allowed, 4 * kKiB));
        break;
      case 3:
        // Pieces of the lattice, which keep remainders on it.
        amount = allowed < unit(body->small)
                     ? allowed
                     : unit(body->small) * pick(1, allowed / unit(body->small));
        break;
      default:
        amount = pick(1, allowed);
        break;
    }
    return {Step::take, id_of(*body), amount};
  }

  int id_of(const Body& body) const { return static_cast<int>(body.joined); }

  void before_step() {
    for (auto& [id, body] : _world.bodies) {
      body->was = body->entry.state;
      body->waited = body->waits();
      body->turn_before = body->entry.turn;
      body->waited_for_booking = waits_for_booking(*body);
    }
    _trailing_waiter_before[0] = has_trailing_waiter(true);
    _trailing_waiter_before[1] = has_trailing_waiter(false);
    _queued_before[0] = has_queued(true);
    _queued_before[1] = has_queued(false);
  }

  std::size_t trailing_held(bool small) const {
    std::size_t held = 0;
    for (const auto& [id, body] : _world.bodies) {
      if (body->small == small && body->entry.state == State::trailing) held += body->arrived;
    }
    return held;
  }

  /// Whether `body` waits for a booking: queued and not at hand, or trailing, waiting, and able to
  /// be booked once the booked and whole bodies are served.
  bool waits_for_booking(const Body& body) const {
    const BudgetOrder::Entry& entry = body.entry;
    if (entry.state == State::queued) return !entry.at_hand;
    return entry.state == State::trailing && body.waits() &&
           body.lacks() + trailing_held(body.small) <= _world.order(body.small).capacity();
  }

  /// Of the bodies that wait for a booking, the one with the earliest turn.
  const Body* first_in_turn(bool small) const {
    const Body* first = nullptr;
    for (const auto& [id, body] : _world.bodies) {
      if (body->small != small || !waits_for_booking(*body)) continue;
      if (!first || body->entry.turn < first->entry.turn) first = body.get();
    }
    return first;
  }

  bool has_trailing_waiter(bool small) const {
    return std::any_of(_world.bodies.begin(), _world.bodies.end(), [&](const auto& each) {
      return each.second->small == small && each.second->entry.state == State::trailing &&
             waits_for_booking(*each.second);
    });
  }
  bool has_queued(bool small) const {
    return std::any_of(_world.bodies.begin(), _world.bodies.end(), [&](const auto& each) {
      const Body& b = *each.second;
      return b.small == small && b.entry.state == State::queued && !b.entry.at_hand;
    });
  }

  Counts counts(bool small) const {
    Counts counts;
    counts.capacity = static_cast<std::int64_t>(_world.order(small).capacity());
    for (const auto& [id, body] : _world.bodies) {
      if (body->small != small) continue;
      const auto arrived = static_cast<std::int64_t>(body->arrived);
      switch (body->entry.state) {
        case State::whole:
          counts.whole += static_cast<std::int64_t>(body->size);
          EXPECT_EQ(body->arrived, body->size);
          break;
        case State::booked:
          counts.arrived += arrived;
          counts.booked += static_cast<std::int64_t>(body->lacks());
          break;
        case State::trailing:
          counts.arrived += arrived;
          break;
        case State::queued:
          EXPECT_EQ(body->arrived, 0u) << "a queued body took bytes";
          break;
        case State::none:
          ADD_FAILURE() << "a body begun is in no state";
          break;
      }
    }
    return counts;
  }

  void check_step(const Step& step) {
    for (const bool small : {true, false}) {
      const Counts counts = this->counts(small);
      const BudgetOrder& order = _world.order(small);
      // Nothing holds more than its budget, and the budget counts what its bodies hold.
      ASSERT_LE(counts.whole + counts.arrived, counts.capacity) << "the budget holds too much";
      ASSERT_EQ(order.held(), static_cast<std::size_t>(counts.whole + counts.arrived));
      ASSERT_EQ(order.booked(), static_cast<std::size_t>(counts.booked));
      most_held[small ? 0 : 1] = std::max(most_held[small ? 0 : 1],
                                          static_cast<std::size_t>(counts.whole + counts.arrived));
      // Every booked body can take all it lacks once the whole bodies give back.
      ASSERT_LE(counts.arrived + counts.booked, counts.capacity)
          << "the booked bodies cannot all finish";
      check_trailing(small, counts);
      check_letting_in(small, counts, step);
    }
    note_bookings();
  }

  /// The trailing bodies, in order of what they lack: each with bytes can finish once the booked
  /// and whole bodies and those before it are served.
  void check_trailing(bool small, const Counts& counts) const {
    std::vector<const Body*> trailing;
    std::int64_t behind = 0;
    for (const auto& [id, body] : _world.bodies) {
      if (body->small != small || body->entry.state != State::trailing) continue;
      trailing.push_back(body.get());
      behind += static_cast<std::int64_t>(body->arrived);
    }
    std::sort(trailing.begin(), trailing.end(), [](const Body* a, const Body* b) {
      return a->lacks() < b->lacks() || (a->lacks() == b->lacks() && a->joined < b->joined);
    });
    // Each may take what is free, within its remainder and the slacks before it, once its own slack
    // is not negative: a body that may not take when it could would fall behind the others.
    std::int64_t limit = counts.free();
    for (const Body* body : trailing) {
      const auto lacks = static_cast<std::int64_t>(body->lacks());
      const std::int64_t slack = counts.capacity - behind - lacks;
      const std::int64_t may_take =
          slack < 0 ? 0 : std::max<std::int64_t>(std::min(lacks, limit), 0);
      ASSERT_EQ(_world.order(small).allowance(body->entry), static_cast<std::size_t>(may_take))
          << "a trailing body may take other than the rule of slack allows";
      if (body->arrived != 0) {
        ASSERT_GE(slack, 0) << "a trailing body with bytes cannot finish";
        limit = std::min(limit, slack);
      }
      behind -= static_cast<std::int64_t>(body->arrived);
    }
  }

  void check_letting_in(bool small, const Counts& counts, const Step& step) {
    for (const auto& [id, body] : _world.bodies) {
      if (body->small != small) continue;
      const BudgetOrder::Entry& entry = body->entry;
      if (entry.state == State::queued) {
        ASSERT_TRUE(body->waits()) << "a queued body waits for nobody";
        ASSERT_FALSE(entry.at_hand && static_cast<std::int64_t>(body->size) <= counts.unheld())
            << "a body at hand is queued while room is unheld";
      }
      if (body->waits() && entry.state != State::queued) {
        ASSERT_EQ(_world.order(small).allowance(entry), 0u) << "a body waits while it may take";
      }
      if (body->was == State::none && entry.is_under_way()) {
        // Only bodies gone silent in the same step come after it.
        ASSERT_TRUE(std::all_of(_world.bodies.begin(), _world.bodies.end(), [&](const auto& other) {
          const Body& o = *other.second;
          return &o == body.get() || o.small != small || !o.entry.is_under_way() ||
                 o.entry.turn != o.turn_before || o.entry.turn < entry.turn;
        })) << "a new body did not take the last turn";
      }
    }
    // The first in turn is booked once what it lacks is free; until then it trails.
    if (const Body* first = first_in_turn(small)) {
      ASSERT_NE(first->entry.state, State::queued) << "the first in turn stays queued";
      ASSERT_GT(static_cast<std::int64_t>(first->lacks()), counts.free())
          << "the first in turn waits while what it lacks is free";
    }
    for (const auto& [id, body] : _world.bodies) {
      if (body->small != small) continue;
      const State state = body->entry.state;
      if (state != State::queued && body->was == State::queued && !body->entry.at_hand) {
        // In turn: no body still queued began before it, but those at hand, out of turn.
        for (const auto& [other_id, other] : _world.bodies) {
          if (other->small == small && other->entry.state == State::queued &&
              !other->entry.at_hand) {
            ASSERT_GT(other->joined, body->joined) << "a body passed the head of the queue";
          }
        }
      }
      if (state != State::booked || body->was == State::booked) continue;
      if (body->was == State::none) {
        ASSERT_EQ(step.kind, Step::join);
        ASSERT_FALSE(_queued_before[small ? 0 : 1] || _trailing_waiter_before[small ? 0 : 1])
            << "a new body was let in before those that wait";
        continue;
      }
      // Booked from a wait: none that waited for a booking before it, and still does, was passed.
      for (const auto& [other_id, other] : _world.bodies) {
        if (other->small != small || other.get() == body.get()) continue;
        ASSERT_FALSE(other->waited_for_booking && waits_for_booking(*other) &&
                     other->entry.turn < body->turn_before)
            << "a body was booked before one that waited in an earlier turn";
      }
    }
    check_taken_back(small);
  }

  /// A booking goes back only from a body gone silent, which loses its turn, or from one far
  /// behind a body that lacks less and is booked in its place, which keeps its turn.
  void check_taken_back(bool small) {
    std::uint64_t latest_kept = 0;
    bool any_kept = false;
    for (const auto& [id, body] : _world.bodies) {
      if (body->small != small || body->was == State::none) continue;
      const bool taken = body->entry.state == State::trailing && body->was == State::booked;
      if (!taken || !is_silent(*body)) {
        ASSERT_EQ(body->entry.turn, body->turn_before) << "a turn changed";
        latest_kept = std::max(latest_kept, body->entry.turn);
        any_kept = true;
      }
    }
    for (const auto& [id, body] : _world.bodies) {
      if (body->small != small) continue;
      if (body->entry.state != State::trailing || body->was != State::booked) continue;
      ++taken_back;
      if (is_silent(*body)) {
        ASSERT_TRUE(!any_kept || body->entry.turn > latest_kept)
            << "a body gone silent kept its turn";
        continue;
      }
      ASSERT_TRUE(was_far_behind(*body)) << "a booking was taken back from a body that keeps pace";
      const bool made_room =
          std::any_of(_world.bodies.begin(), _world.bodies.end(), [&](const auto& each) {
            const Body& other = *each.second;
            return other.small == small && other.entry.state == State::booked &&
                   other.was != State::booked && other.lacks() < body->lacks();
          });
      ASSERT_TRUE(made_room) << "a booking was taken back and no body that lacks less was booked";
    }
  }

  /// By the model's own records: booked, waiting for nobody when the budget looked, and short of
  /// the least pace since it last kept it, for at least the time over which it is judged.
  bool is_silent(const Body& body) const {
    const auto since = _world.now - body.paced_at;
    return !body.waits_at_admit && since >= BudgetOrder::kSilence &&
           !BudgetOrder::keeps_pace(body.arrived - body.arrived_when_paced, since);
  }

  /// By the model's own records: booked for a trial, waiting for nobody, and, at its pace, far
  /// from its end.
  bool was_far_behind(const Body& body) const {
    const Time now = _world.now;
    if (body.waits_at_admit || now - body.booked_at < BudgetOrder::kTrial) return false;
    const std::size_t taken = body.arrived - body.arrived_when_booked;
    if (taken == 0) return true;
    const double elapsed = std::chrono::duration<double>(now - body.booked_at).count();
    const double to_finish =
        static_cast<double>(body.lacks()) * elapsed / static_cast<double>(taken);
    return to_finish > std::chrono::duration<double>(BudgetOrder::kFarBehind).count();
  }

  /// A body booked, or woken from a wait while booked, begins a trial of its pace.
  void note_bookings() {
    for (auto& [id, body] : _world.bodies) {
      const bool woken = body->waits_at_admit && !body->waits();
      if (body->entry.state == State::booked && (body->was != State::booked || woken)) {
        body->booked_at = body->paced_at = _world.now;
        body->arrived_when_booked = body->arrived_when_paced = body->arrived;
      }
    }
  }

  /// From the state reached, lets every peer send all it may and every whole body be served,
  /// with time passing: every body must finish. It runs in a child, on the child's own copy of
  /// the run, so that the run goes on from where it was.
  void check_all_finish() {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(all_finish(_world) ? 0 : 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "some bodies cannot finish";
  }

  static bool all_finish(World& world) {
    int stalled = 0;
    const auto state = [&] {
      std::size_t sum =
          world.bodies.size() + world.order(true).booked() + world.order(false).booked();
      for (const auto& [id, body] : world.bodies) sum += body->arrived;
      return sum;
    };
    for (int round = 0; !world.bodies.empty(); ++round) {
      if (round == 10000) {
        std::fprintf(stderr, "the bodies go round without end\n");
        return false;
      }
      const std::size_t before = state();
      std::vector<int> ids;
      for (const auto& [id, body] : world.bodies) ids.push_back(id);
      for (const int id : ids) {
        Body& body = *world.bodies.at(id);
        const State state = body.entry.state;
        if (state == State::whole) {
          world.apply({Step::leave, id}, false);
        } else if ((state == State::booked || state == State::trailing) && !body.waits()) {
          const std::size_t allowed = world.order(body).allowance(body.entry);
          world.apply(allowed == 0 ? Step{Step::wait, id} : Step{Step::take, id, allowed}, false);
        }
      }
      // The budget's callback runs once a cycle.
      world.apply({Step::pass, 0, 300});
      stalled = state() != before ? 0 : stalled + 1;
      // Past every trial and every time to finish, nothing can move any more.
      if (stalled == 20) {
        std::fprintf(stderr, "%zu bodies cannot finish\n", world.bodies.size());
        return false;
      }
    }
    return true;
  }

  std::mt19937 _chance;
  int _length;
  int _phase = 0;
  int _burst = 0;
  World _world;
  bool _trailing_waiter_before[2] = {false, false};
  bool _queued_before[2] = {false, false};
};

/// What runs of one size of budget reached together.
struct Reached {
  std::size_t most_held[2] = {0, 0};
  std::size_t whole_refused = 0;
  std::size_t taken_back = 0;
};

Reached run_seeds(std::size_t small_capacity, std::size_t large_capacity, int length) {
  Reached reached;
  for (const unsigned seed : {1u, 2u, 3u, 20261230u, 77u, 4096u, 9u, 31337u}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    RandomRun run(seed, length, small_capacity, large_capacity);
    run.play();
    if (testing::Test::HasFailure()) return reached;
    EXPECT_GT(run.served, 50u);
    std::printf(
        "  seed %u: %zu served, %zu bookings taken back, %zu whole bodies refused, at most "
        "%zu and %zu KiB held\n",
        seed, run.served, run.taken_back, run.whole_refused(), run.most_held[0] / kKiB,
        run.most_held[1] / kKiB);
    for (const int each : {0, 1}) {
      reached.most_held[each] = std::max(reached.most_held[each], run.most_held[each]);
    }
    reached.whole_refused += run.whole_refused();
    reached.taken_back += run.taken_back;
  }
  return reached;
}

TEST(Budget, RandomRunsThatFillBothBudgetsKeepTheRuleAndEveryBodyAbleToFinish) {
  const Reached reached = run_seeds(BodyBudget::kSmallBudget, BodyBudget::kLargeBudget, 2500);
  // The runs reach the edge of both budgets, where a careless rule would overflow them.
  EXPECT_GT(reached.most_held[0], BodyBudget::kSmallBudget - kMiB);
  EXPECT_GT(reached.most_held[1], BodyBudget::kLargeBudget - 40 * kMiB);
  EXPECT_GT(reached.whole_refused, 0u);
  EXPECT_GT(reached.taken_back, 0u);
}

TEST(Budget, RandomRunsInBudgetsOfAFewBodiesKeepTheRuleAndEveryBodyAbleToFinish) {
  // The same bodies in budgets that a few of them fill, where every rule meets every other.
  constexpr std::size_t kSmall = 4 * kMiB;
  constexpr std::size_t kLarge = 24 * kMiB;
  const Reached reached = run_seeds(kSmall, kLarge, 2000);
  EXPECT_GT(reached.most_held[0], kSmall - kStage);
  EXPECT_GT(reached.most_held[1], kLarge - 4 * kMiB);
  EXPECT_GT(reached.whole_refused, 100u);
  EXPECT_GT(reached.taken_back, 100u);
}

/// Bodies of one budget driven by hand, each with a reader that waits while it may take nothing.
class Hand {
 public:
  explicit Hand(std::size_t capacity) : _order(capacity) {}

  BudgetOrder::Entry& begin(std::size_t size) {
    BudgetOrder::Entry& entry = *_entries.emplace_back(std::make_unique<BudgetOrder::Entry>());
    entry.size = size;
    _order.join(entry, false, now);
    if (_order.allowance(entry) == 0) entry.waiter = &sleeper;
    return entry;
  }
  void take(BudgetOrder::Entry& entry, std::size_t count) {
    ASSERT_LE(count, _order.allowance(entry));
    _order.take(entry, count, now);
    entry.waiter = nullptr;
  }
  /// Time passes and the budget's callback runs.
  void pass(BudgetOrder::Clock::duration time) {
    now += time;
    _order.admit(now, [](BudgetOrder::Entry&, tav::BudgetWaiter&) {});
  }
  /// A body that came whole in one read, counted whole out of turn.
  void whole(std::size_t size) {
    BudgetOrder::Entry& entry = *_entries.emplace_back(std::make_unique<BudgetOrder::Entry>());
    entry.size = size;
    ASSERT_TRUE(_order.take_whole(entry));
  }
  std::size_t allowance(const BudgetOrder::Entry& entry) const { return _order.allowance(entry); }
  void leave(BudgetOrder::Entry& entry) { _order.leave(entry); }

  Time now{};

 private:
  BudgetOrder _order;
  std::vector<std::unique_ptr<BudgetOrder::Entry>> _entries;
};

TEST(Budget, ACrowdOfEqualBodiesAdvancesSideBySideAndTheRestAreLetInInTurnHoldingNothing) {
  // 160 bodies of 1 MiB: 64 fit in the budget at once. A peer on a slow link sends in pieces, with
  // gaps longer than a trial between them.
  struct Case {
    const char* name;
    std::size_t rate;  // bytes a second, of each peer
    milliseconds every;
  };
  for (const Case& each : {Case{"64 KiB/s in tenths", 64 * kKiB, milliseconds(100)},
                           Case{"16 KiB/s in pieces of 8 KiB", 16 * kKiB, milliseconds(500)}}) {
    SCOPED_TRACE(each.name);
    Hand hand(BodyBudget::kSmallBudget);
    std::vector<BudgetOrder::Entry*> crowd;
    for (int i = 0; i < 160; ++i) crowd.push_back(&hand.begin(kMiB));
    hand.pass(milliseconds(1));
    const auto in_state = [&](State state) {
      return std::count_if(crowd.begin(), crowd.end(),
                           [&](const BudgetOrder::Entry* e) { return e->state == state; });
    };
    EXPECT_EQ(in_state(State::booked), 64);
    const std::size_t piece = each.rate * static_cast<std::size_t>(each.every.count()) / 1000;
    const int pieces_a_body = static_cast<int>(kMiB / piece);
    std::size_t served = 0;
    int looks = 0;
    for (; served < crowd.size() && looks < 10 * pieces_a_body; ++looks) {
      for (BudgetOrder::Entry* entry : crowd) {
        if (entry->state == State::whole || entry->state == State::none) continue;
        // Those not let in hold nothing, and take nothing.
        if (entry->state != State::booked) {
          ASSERT_EQ(entry->arrived, 0u) << "a body not let in took bytes";
          continue;
        }
        hand.take(*entry, std::min(piece, entry->remainder()));
      }
      // Equal peers never take bookings from one another: no body that sent is trailing.
      ASSERT_TRUE(std::none_of(crowd.begin(), crowd.end(), [](const BudgetOrder::Entry* e) {
        return e->state == State::trailing && e->arrived != 0;
      })) << "a booking went from an equal peer";
      for (BudgetOrder::Entry* entry : crowd) {
        if (entry->state != State::whole) continue;
        hand.leave(*entry);
        ++served;
      }
      hand.pass(each.every);
    }
    // Three rounds side by side, where one body at a time would take 160 of them.
    EXPECT_EQ(served, crowd.size());
    EXPECT_LE(looks, 3 * (pieces_a_body + 1) + 3);
  }
}

TEST(Budget, ABookingOfAPeerThatStopsOrCrawlsGoesBackOnceAnHonestRequestWaits) {
  struct Case {
    const char* name;
    std::size_t every_tenth;  // what the hog sends every 100 ms
  };
  for (const Case& each : {Case{"a cheap announcer", 0}, Case{"a paced hog", 64 * kKiB}}) {
    SCOPED_TRACE(each.name);
    Hand hand(BodyBudget::kLargeBudget);
    BudgetOrder::Entry& hog = hand.begin(BodyBudget::kLargeBudget);
    hand.take(hog, kKiB);
    BudgetOrder::Entry& echo = hand.begin(20 * kMiB);
    EXPECT_EQ(hand.allowance(echo), 0u);
    for (int tenth = 1; tenth <= 2; ++tenth) {
      if (each.every_tenth != 0) hand.take(hog, each.every_tenth);
      hand.pass(milliseconds(100));
      EXPECT_EQ(hog.state, State::booked) << "before a trial";
    }
    // A trial for the hog's pace, and a silence for the announcer.
    for (int tenth = 3; tenth <= 12 && hog.state == State::booked; ++tenth) {
      if (each.every_tenth != 0) hand.take(hog, each.every_tenth);
      hand.pass(milliseconds(100));
    }
    // The hog keeps what it sent, and the echo is let in whole.
    EXPECT_EQ(hog.state, State::trailing);
    EXPECT_EQ(echo.state, State::booked);
    EXPECT_EQ(hand.allowance(echo), 20 * kMiB);
    EXPECT_EQ(echo.waiter, nullptr);
  }
}

TEST(Budget, AtTheEdgesOfSlackAndRoomTurnsAndHonestBookingsAreKept) {
  using std::chrono::milliseconds;
  {
    SCOPED_TRACE("a trailing body of the budget's size, and one that waits with a slack of 0");
    Hand hand(100);
    BudgetOrder::Entry& booked = hand.begin(60);
    EXPECT_EQ(booked.state, State::booked);
    BudgetOrder::Entry& whole_budget = hand.begin(100);
    hand.pass(milliseconds(1));
    EXPECT_EQ(whole_budget.state, State::trailing);
    // Its slack is 0, which lets it take what is free.
    EXPECT_EQ(hand.allowance(whole_budget), 40u);
    hand.take(whole_budget, 10);
    BudgetOrder::Entry& ninety = hand.begin(90);
    hand.pass(milliseconds(1));
    EXPECT_EQ(ninety.state, State::trailing);
    EXPECT_EQ(hand.allowance(ninety), 0u) << "30 are free, but not beside the slack before it";
    // It waits for a booking, first in turn: a later body that would fit stays queued.
    BudgetOrder::Entry& twenty = hand.begin(20);
    hand.pass(milliseconds(1));
    EXPECT_EQ(twenty.state, State::queued);
  }
  struct Case {
    const char* name;
    std::size_t slow;
    std::size_t whole;  // counted whole twice, out of turn
    std::size_t first;
  };
  for (const Case& each :
       {Case{"room that taking the slow booking back would not make", 60, 30, 50},
        Case{"a slow body that lacks less than the first in turn", 40, 0, 70}}) {
    SCOPED_TRACE(each.name);
    Hand hand(100);
    BudgetOrder::Entry& slow = hand.begin(each.slow);
    if (each.whole != 0) {
      hand.whole(each.whole);
      hand.whole(each.whole);
    }
    hand.take(slow, 1);
    hand.pass(milliseconds(500));
    BudgetOrder::Entry& first = hand.begin(each.first);
    hand.pass(milliseconds(1));
    EXPECT_EQ(slow.state, State::booked) << "a booking was taken back that it should keep";
    EXPECT_NE(first.state, State::booked);
  }
}

}  // namespace
