#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace tav {

class BudgetWaiter;

/// The arithmetic of one budget of bodies: what each body holds and books, and what it may take
/// next. It keeps no clock: the caller gives the time.
///
/// A body under way is in one of three states:
/// - queued: its header is read, and it holds and takes nothing.
/// - booked (let in): it holds what has arrived and books its remainder. It may take its
///   remainder, as far as no byte holds that room: whole bodies taken out of turn may use booked
///   room for as long as they are served.
/// - trailing (its booking taken back, or let in from the queue without one): it holds what has
///   arrived and books nothing. The trailing bodies are kept in order of remainder, the least
///   first, ties by the time they began, and take bytes by the rule of slack below, from room that
///   is neither held nor booked.
/// Whole bodies are counted together. Of the capacity C, W is held whole, A has arrived of the
/// bodies booked or trailing, and R is the remainders booked: `unheld` is C - W - A, and `free`
/// is C - W - A - R.
///
/// Each body has a turn, the order in which the bodies that wait are let in: the time it began,
/// or, once it has lost its booking for silence, the time it lost it. The bodies that wait for a
/// booking are the queued ones and the trailing ones that wait and could be booked once the booked
/// and whole bodies are served (what they lack fits in C less what the trailing bodies hold); the
/// first in turn is the one of them with the earliest turn, where a queued body at hand never
/// counts. A trailing body that could not be booked so waits for the trailing bodies before it.
///
/// The rule:
/// - A booked body may take min(remainder, unheld).
/// - A trailing body's slack is C, less what it and the trailing bodies behind it hold, less its
///   remainder: the booked and whole bodies, and the trailing ones before it, count as given back.
///   No trailing body with bytes has a negative slack. One may take no more than its remainder,
///   than the slack of any trailing body with bytes before it, nor than `free`; one with nothing
///   yet may begin only when its own slack is not negative.
/// - A whole body in memory (`take_whole`, and a queued body all of whose bytes are at hand) is
///   counted whole, out of turn, whenever `unheld` can hold it: it is served at once and gives
///   back, so that a small call never queues behind a crowd of uploads. Queued, it keeps nobody
///   out.
/// - Only the first in turn is booked, once what it lacks fits in `free`; a body that joins is
///   booked at once only while nobody waits and it fits. When the first in turn does not fit, the
///   bookings of the bodies gone silent are taken back; then, if that is not enough, those of the
///   bodies far behind it, the farthest first, but only if together they make room for it. A
///   queued first in turn that still does not fit goes on as a trailing body in its turn: it holds
///   only what arrives, so that room that has not arrived keeps nobody behind it out.
/// - A booked body keeps its booking only at `kLeastPace` while anyone waits. It is silent when,
///   since its pace was last kept (it was booked, woken from a wait, or had taken that pace's worth
///   since the time before), at least `kSilence` has passed and it has taken less than `kLeastPace`
///   for each second of it. A silent body loses its booking and its turn: it keeps only what it
///   sent, and waits behind those that waited before. A booked body has fallen far behind the
///   first in turn when its trial (from its booking, or from its last wake-up while booked) has
///   lasted at least `kTrial`, it lacks more than the first in turn, and it would need more than
///   `kFarBehind` to finish at the pace kept in its trial; it keeps its turn, and is booked again
///   before those that began after it. A booked body that waits is never judged: it takes nothing
///   because the budget lets it take nothing.
///
/// What room costs a peer: what has arrived it holds for as long as it keeps sending; a booking
/// costs `kLeastPace` for each second it is held while anyone waits, so that keeping the small
/// budget of 64 MiB booked from others takes 64 KiB a second, and the booking lasts no longer than
/// what it lacks takes at that pace.
///
/// Why no deadlock: A + R never exceeds C. Booking needs the remainder to fit in `free`; a booked
/// body that takes moves bytes from R to A; a trailing one takes no more than `free`; a whole
/// body out of turn uses only unheld room; taking a booking back lowers R. So once the whole
/// bodies in service give back, every booked body can take all that it lacks, at its peer's pace,
/// side by side with the others. The trailing bodies keep the rule of slack with the booked and
/// whole ones standing first: taking within the slack keeps every slack, since the bodies before
/// the taker's new place lose of their slack only what it took, its own slack does not fall, and
/// those behind it do not change; and the first trailing body with bytes lacks at most its slack,
/// so once those before it are served it can finish. Taking a booking back keeps every slack: the
/// slack of a trailing body that the taken body goes behind is at least C - A - R, less its own
/// remainder, plus the taken body's remainder, which is larger; the taken body's own slack is at
/// least C - A - R, which is not negative. A queued body holds nothing, and is let in once room
/// comes back, which it does while peers send and servants answer. The one cycle left is a servant
/// whose call needs the budget that its own body holds; then nothing moves, and the refusal of a
/// waiter once its budget has stalled (BodyBudget) breaks it.
///
/// Why no starvation: nothing passes the first in turn but whole bodies in memory, which give back
/// at once, and bodies that the rule of slack lets take free room, which hold only what arrives.
/// The first in turn lacks no more than C less what the trailing bodies hold, so it fits once the
/// booked bodies finish and the whole ones are served. A booked body finishes, or keeps
/// `kLeastPace` (and so finishes within what it lacks at that pace), or goes silent within
/// `kSilence` and a look, and loses its booking and its turn: so a booking is never held for ever
/// at no cost, and one that has lost its turn is let in again only after all that waited before.
/// No body is dropped for its pace.
class BudgetOrder {
 public:
  using Clock = std::chrono::steady_clock;
  using Time = Clock::time_point;

  /// How long a booked body is watched before its pace tells whether it is far behind.
  static constexpr Clock::duration kTrial = std::chrono::milliseconds(250);
  /// The least pace, in bytes a second, at which a booked body keeps its booking while anyone
  /// waits, and at which a budget moves.
  static constexpr std::size_t kLeastPace = 1024;
  /// The least time over which the pace is judged: longer than the gap between two pieces of a
  /// peer on a slow link, which TCP fills at any rate above a segment a second.
  static constexpr Clock::duration kSilence = std::chrono::seconds(1);
  /// The time to finish, at a booked body's own pace, past which it has fallen behind one that
  /// lacks less.
  static constexpr Clock::duration kFarBehind = std::chrono::seconds(2);

  /// Whether `bytes` in `elapsed` keep the least pace.
  static bool keeps_pace(std::uint64_t bytes, Clock::duration elapsed) {
    return static_cast<double>(bytes) >=
           static_cast<double>(kLeastPace) * std::chrono::duration<double>(elapsed).count();
  }

  enum class State : std::uint8_t { none, queued, booked, trailing, whole };

  /// A body in the budget, from the time its header is read until it is gone.
  struct Entry {
    std::size_t size = 0;
    std::size_t arrived = 0;
    /// When it began, and its turn among those that wait (see above).
    std::uint64_t began = 0;
    std::uint64_t turn = 0;
    State state = State::none;
    /// Whether all of it is in memory already, so that it may be counted whole once let in.
    bool at_hand = false;
    /// Who has the body read again once it may take more, and since when; null while nobody
    /// waits. The order only asks whether it is set.
    BudgetWaiter* waiter = nullptr;
    Time waits_since{};
    /// When its trial began (when it was booked, or woken from a wait while booked), and what had
    /// arrived then.
    Time booked_at{};
    std::size_t arrived_when_booked = 0;
    /// When it last kept the least pace, and what had arrived then.
    Time paced_at{};
    std::size_t arrived_when_paced = 0;
    Entry* before = nullptr;
    Entry* after = nullptr;

    std::size_t remainder() const { return size - arrived; }
    bool is_under_way() const {
      return state == State::queued || state == State::booked || state == State::trailing;
    }
  };

  explicit BudgetOrder(std::size_t capacity) : _capacity(capacity) {}
  BudgetOrder(const BudgetOrder&) = delete;
  BudgetOrder& operator=(const BudgetOrder&) = delete;

  std::size_t capacity() const { return _capacity; }
  /// What the bodies hold together, whole or under way.
  std::size_t held() const { return _whole + _arrived; }
  /// The room that no byte holds (`unheld`), and the room neither held nor booked (`free`, below
  /// 0 while whole bodies use booked room).
  std::size_t unheld() const { return _capacity - held(); }
  std::int64_t free_room() const {
    return static_cast<std::int64_t>(unheld()) - static_cast<std::int64_t>(_booked);
  }
  /// The remainders booked.
  std::size_t booked() const { return _booked; }
  /// The bytes that have moved through the budget: taken by bodies under way, and given back by
  /// whole bodies. A budget whose bytes move slower than `kLeastPace` has stalled.
  std::uint64_t moved() const { return _moved; }

  /// Counts the empty `entry` whole with its size, and tells whether what is unheld allowed it.
  bool take_whole(Entry& entry) {
    if (unheld() < entry.size) return false;
    count_whole(entry);
    return true;
  }
  /// Takes the whole `entry` out of the budget: the quick way of `leave`.
  void give_back_whole(Entry& entry) {
    _whole -= entry.size;
    _moved += entry.size;
    entry.state = State::none;
  }

  /// Puts the empty `entry`, of its size, in the budget at `now`: counted whole at once when it
  /// is at hand (or empty) and unheld room holds it, booked when nobody waits and it fits, else
  /// queued.
  void join(Entry& entry, bool at_hand, Time now);

  /// Takes `entry` out of the budget, with what it held or booked.
  void leave(Entry& entry);

  /// Puts `to` in the place of `from`, which is in the budget, and empties `from`.
  void replace(Entry& from, Entry& to);

  /// The most that `entry`, under way, may take now.
  std::size_t allowance(const Entry& entry) const;

  /// Counts `count` more bytes of `entry` at `now`, no more than its allowance. Gives true when
  /// that makes it whole.
  bool take(Entry& entry, std::size_t count, Time now);

  /// Lets in what the rule lets in at `now`, and tells whether it let in any. Each waiter whose
  /// body may now take some (or was counted whole, being at hand) waits no longer: its entry's
  /// waiter is cleared, and `ready(entry, waiter)` called, which must not change the order.
  template <class Ready>
  bool admit(Time now, Ready&& ready);

  /// Calls `act(entry, allowance)` for each body under way: queued, then booked, then trailing
  /// in order. `act` may clear the entry's waiter, and nothing else.
  template <class Act>
  void each_allowance(Act&& act) const;

  // The bodies in each state, for a check from outside.
  const Entry* first_queued() const { return _queue.first; }
  const Entry* first_booked() const { return _booked_list.first; }
  const Entry* first_trailing() const { return _trailing.first; }

 private:
  struct List {
    Entry* first = nullptr;
    Entry* last = nullptr;
    void unlink(Entry& entry);
    void link_after(Entry* place, Entry& entry);
    void push_back(Entry& entry) { link_after(last, entry); }
  };

  static bool goes_before(const Entry& a, const Entry& b) {
    return a.remainder() < b.remainder() || (a.remainder() == b.remainder() && a.began < b.began);
  }
  List& list_of(State state);
  void count_whole(Entry& entry) {
    entry.state = State::whole;
    _whole += entry.size;
  }
  bool fits(const Entry& entry) const {
    return static_cast<std::int64_t>(entry.remainder()) <= free_room();
  }
  void book(Entry& entry, Time now);
  static void start_trial(Entry& entry, Time now);
  void link_trailing(Entry& entry);
  void unlink_trailing(Entry& entry);
  void take_back(Entry& booked);
  void move_ahead(Entry& entry);
  bool admit_step(Time now);
  void let_in_at_hand(Entry& entry);
  bool take_back_silent(Time now);
  bool make_room(const Entry& first, Time now);
  static bool is_silent(const Entry& booked, Time now);
  bool is_far_behind(const Entry& booked, const Entry& first, Time now) const;
  static double time_to_finish(const Entry& booked, Time now);
  bool waits_for_booking(const Entry& trailing) const {
    return trailing.waiter && trailing.remainder() + _trailing_arrived <= _capacity;
  }
  Entry* first_in_turn() const;
  template <class Act>
  void walk_trailing(Act&& act) const;

  std::size_t _capacity;
  std::size_t _whole = 0;
  std::size_t _arrived = 0;
  std::size_t _booked = 0;
  std::size_t _trailing_arrived = 0;
  std::uint64_t _moved = 0;
  std::uint64_t _next_turn = 0;
  List _queue;
  List _booked_list;
  List _trailing;
};

template <class Ready>
bool BudgetOrder::admit(Time now, Ready&& ready) {
  bool let_in = false;
  const auto wake = [&](Entry& entry) {
    if (BudgetWaiter* const waiter = entry.waiter) {
      entry.waiter = nullptr;
      // What a booked body took while it waited shows the budget's pace, not its peer's.
      if (entry.state == State::booked) start_trial(entry, now);
      ready(entry, *waiter);
    }
  };
  for (;;) {
    // Bodies in memory first, out of turn: they give back at once.
    for (Entry* entry = _queue.first; entry;) {
      Entry* const next = entry->after;
      if (entry->at_hand && entry->size <= unheld()) {
        let_in_at_hand(*entry);
        let_in = true;
        wake(*entry);
      }
      entry = next;
    }
    while (admit_step(now)) let_in = true;
    // A trailing body that may take some waits no longer, and so waits for a booking no longer:
    // the next in turn may be let in.
    bool trailing_woken = false;
    each_allowance([&](Entry& entry, std::size_t allowed) {
      if (allowed == 0 || !entry.waiter) return;
      trailing_woken |= entry.state == State::trailing;
      wake(entry);
    });
    if (!trailing_woken) return let_in;
  }
}

/// Calls `act(entry, allowance)` for the trailing bodies in order, while it gives true: the one
/// walk of the rule of slack.
template <class Act>
void BudgetOrder::walk_trailing(Act&& act) const {
  const auto capacity = static_cast<std::int64_t>(_capacity);
  auto behind = static_cast<std::int64_t>(_trailing_arrived);
  std::int64_t limit = free_room();
  for (Entry* entry = _trailing.first; entry;) {
    Entry* const next = entry->after;
    const auto remainder = static_cast<std::int64_t>(entry->remainder());
    const std::int64_t slack = capacity - behind - remainder;
    const std::int64_t allowed =
        slack < 0 ? 0 : std::max<std::int64_t>(std::min(remainder, limit), 0);
    if (entry->arrived != 0) limit = std::min(limit, slack);
    behind -= static_cast<std::int64_t>(entry->arrived);
    if (!act(*entry, static_cast<std::size_t>(allowed))) return;
    entry = next;
  }
}

template <class Act>
void BudgetOrder::each_allowance(Act&& act) const {
  for (Entry* entry = _queue.first; entry;) {
    Entry* const next = entry->after;
    act(*entry, std::size_t{0});
    entry = next;
  }
  for (Entry* entry = _booked_list.first; entry;) {
    Entry* const next = entry->after;
    act(*entry, std::min(entry->remainder(), unheld()));
    entry = next;
  }
  walk_trailing([&](Entry& entry, std::size_t allowed) {
    act(entry, allowed);
    return true;
  });
}

}  // namespace tav
