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
/// - queued: its header is read, and it holds and takes nothing. The queue is kept in the order
///   in which bodies began.
/// - booked (let in): it holds what has arrived and books its remainder. It may take its
///   remainder, as far as no byte holds that room: whole bodies taken out of turn may use booked
///   room for as long as they are served.
/// - trailing (its booking taken back, or let in from the head of the queue without one): it
///   holds what has arrived and books nothing. The trailing
///   bodies are kept in order of remainder, the least first, ties by the time they began, and take
///   bytes by the rule of slack below, from room that is neither held nor booked.
/// Whole bodies are counted together. Of the capacity C, W is held whole, A has arrived of the
/// bodies booked or trailing, and R is the remainders booked: `unheld` is C - W - A, and `free`
/// is C - W - A - R.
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
///   out; the head of the queue below is the first queued body that is not at hand.
/// - Letting in (`admit`), again and again while it changes something: a trailing body that waits
///   and whose remainder fits in `free` is booked again. A trailing body that waits and could be
///   booked once the booked and whole bodies are served (its remainder fits in C less what the
///   trailing bodies hold) keeps the queue out; while none does, the head of the queue is booked
///   when its size fits in `free`. When the first in turn (that trailing waiter which lacks least,
///   else the head of the queue) does not fit, bookings are taken back from booked bodies that
///   have fallen far behind it, the farthest first, if together they make room for it; then it is
///   booked. Otherwise only the bookings of bodies gone
///   silent are taken back, and a head that does not fit goes on as a trailing body: it holds
///   only what arrives, so that room that has not arrived keeps nobody behind it out, and while
///   it waits and could be booked it keeps the queue out in its turn.
/// - A booked body has fallen far behind when its trial (from its booking, or from its last wake-up
///   while booked) has lasted at least `kTrial`, it waits for nobody, and it is silent, or lacks
///   more than the first in turn and would need more than `kFarBehind` to finish at the pace it has
///   kept in its trial. A body is silent when it has taken nothing for `kSilence`: an honest peer
///   on a slow link sends its bytes in pieces, and a crowd of them must not take one another's
///   bookings between two pieces.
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
/// Why no starvation: nothing passes the head of the queue but whole bodies in memory, which give
/// back at once, and bodies booked while the head goes on as a trailing body. While a trailing
/// body waits that could be booked once the bookings are served, no queued body is booked, so
/// that the room given back goes to it and to the other trailing waiters, which are finitely
/// many meanwhile; it is booked once its remainder fits, which it does once the bodies booked
/// before it have finished. One that could not be booked so waits for the trailing bodies before
/// it, which take room under the rule of slack before it, and finish or are given up. A booking
/// is taken back only from a body far behind, which keeps what it sent and goes on taking free
/// room. No body is dropped for its pace.
class BudgetOrder {
 public:
  using Clock = std::chrono::steady_clock;
  using Time = Clock::time_point;

  /// How long a booked body is watched before its pace tells anything.
  static constexpr Clock::duration kTrial = std::chrono::milliseconds(250);
  /// The silence after which a booked body has fallen behind whatever it lacks: longer than the
  /// gap between two pieces of a peer on a slow link, which TCP fills at any rate above a segment
  /// a second.
  static constexpr Clock::duration kSilence = std::chrono::seconds(1);
  /// The time to finish, at a booked body's own pace, past which it has fallen behind one that
  /// lacks less.
  static constexpr Clock::duration kFarBehind = std::chrono::seconds(2);

  enum class State : std::uint8_t { none, queued, booked, trailing, whole };

  /// A body in the budget, from the time its header is read until it is gone.
  struct Entry {
    std::size_t size = 0;
    std::size_t arrived = 0;
    std::uint64_t began = 0;
    State state = State::none;
    /// Whether all of it is in memory already, so that it may be counted whole once let in.
    bool at_hand = false;
    /// Who has the body read again once it may take more, and since when; null while nobody
    /// waits. The order only asks whether it is set.
    BudgetWaiter* waiter = nullptr;
    Time waits_since{};
    /// When its trial began (when it was booked, or woken from a wait while booked), what had
    /// arrived then, and when it last took a byte.
    Time booked_at{};
    std::size_t arrived_when_booked = 0;
    Time last_take{};
    /// Whether it has taken bytes more than once, which moves the budget.
    bool moved = false;
    /// Whether its booking was taken back by the search for room under way, which may yet give
    /// it back.
    bool taken_back = false;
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
  /// Counts the moves of the budget: bytes taken by a body that holds some already, whole bodies
  /// given back, and bodies given back under way that had moved it. Letting in, first bytes and
  /// bodies that took bytes once are left out: a crowd of peers that announce bodies and send a
  /// byte makes them without end, and would keep every waiter behind it for as long as it lasts.
  /// It stands still while the budget stalls.
  std::uint64_t moves() const { return _moves; }

  /// Counts the empty `entry` whole with its size, and tells whether what is unheld allowed it.
  bool take_whole(Entry& entry) {
    if (unheld() < entry.size) return false;
    count_whole(entry);
    return true;
  }
  /// Takes the whole `entry` out of the budget: the quick way of `leave`.
  void give_back_whole(Entry& entry) {
    _whole -= entry.size;
    ++_moves;
    entry.state = State::none;
  }

  /// Puts the empty `entry`, of its size, in the budget at `now`: counted whole at once when it
  /// is at hand (or empty) and unheld room holds it, booked when it may be let in in turn, else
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
  void book(Entry& entry, Time now);
  static void start_trial(Entry& entry, Time now);
  void link_trailing(Entry& entry);
  void move_ahead(Entry& entry);
  bool admit_step(Time now);
  void let_in_at_hand(Entry& entry);
  enum class Room { none, made, silent_taken_back };
  Room make_room(const Entry& first, Time now);
  static bool is_silent(const Entry& booked, Time now);
  bool is_far_behind(const Entry& booked, const Entry& first, Time now) const;
  static double time_to_finish(const Entry& booked, Time now);
  Entry* first_trailing_waiter() const;
  Entry* head_of_queue() const;

  std::size_t _capacity;
  std::size_t _whole = 0;
  std::size_t _arrived = 0;
  std::size_t _booked = 0;
  std::size_t _trailing_arrived = 0;
  std::uint64_t _moves = 0;
  std::uint64_t _next_began = 0;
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
    // A trailing body that may take some waits no longer, and keeps the queue out no longer.
    bool trailing_woken = false;
    each_allowance([&](Entry& entry, std::size_t allowed) {
      if (allowed == 0 || !entry.waiter) return;
      trailing_woken |= entry.state == State::trailing;
      wake(entry);
    });
    if (!trailing_woken) return let_in;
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
  const auto capacity = static_cast<std::int64_t>(_capacity);
  auto behind = static_cast<std::int64_t>(_trailing_arrived);
  std::int64_t limit = free_room();
  for (Entry* entry = _trailing.first; entry;) {
    Entry* const next = entry->after;
    const auto remainder = static_cast<std::int64_t>(entry->remainder());
    const std::int64_t slack = capacity - behind - remainder;
    const std::int64_t allowed = slack < 0 ? 0 : std::min(remainder, limit);
    if (entry->arrived != 0) limit = std::min(limit, slack);
    behind -= static_cast<std::int64_t>(entry->arrived);
    act(*entry, static_cast<std::size_t>(std::max<std::int64_t>(allowed, 0)));
    entry = next;
  }
}

}  // namespace tav
