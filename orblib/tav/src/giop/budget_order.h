#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace tav {

class BudgetWaiter;

/// The arithmetic of one budget of bodies: what each body holds, and what it may take next.
///
/// A body holds exactly the bytes of it that have arrived, and, once whole, all of it until its
/// message lets go. What has not arrived is held by nobody. The bodies under way are kept in order
/// of what each still lacks (its remainder), the least first, ties by the time they began; the
/// whole ones stand before them all.
///
/// The rule: the remainder of every body that has bytes must fit in what the budget has free plus
/// what the bodies before it will give back once they are whole and served. Going down the order,
/// a body's slack is that sum less its remainder, so the rule is that no body with bytes has a
/// negative slack. A body may take as many bytes as keeps that true: no more than its remainder,
/// nor than the slack of any body with bytes before it, nor than what is free while whole bodies
/// are held; and one with nothing yet may begin only when its own slack is not negative.
///
/// Why taking that much keeps the rule: the bodies before the taker's new place lose what it took
/// of their slack, which they had; its own slack stays as it was if it keeps its place, and if it
/// passes bodies with bytes, it becomes at least the slack of the first one passed less what it
/// took, which is not negative; the bodies it passes gain what it holds; those behind it do not
/// change. Whole bodies are counted together, since they stand first and lack nothing.
///
/// Why bodies half arrived never block one another: the first body under way lacks at most its
/// own slack, so once the whole bodies before it are served and give back, it can take all it
/// lacks, become whole, and be served in turn. A slow body is never given up for its pace; as it
/// arrives it lacks less and moves ahead of those that began later.
class BudgetOrder {
 public:
  /// A body in the order, from the time its header is read until it is whole or gone.
  struct Entry {
    std::size_t size = 0;
    std::size_t arrived = 0;
    std::uint64_t began = 0;
    Entry* before = nullptr;
    Entry* after = nullptr;
    /// Who has the body read again once it may take more; null while nobody waits.
    BudgetWaiter* waiter = nullptr;

    std::size_t remainder() const { return size - arrived; }
  };

  explicit BudgetOrder(std::size_t capacity) : _capacity(capacity) {}
  BudgetOrder(const BudgetOrder&) = delete;
  BudgetOrder& operator=(const BudgetOrder&) = delete;

  std::size_t capacity() const { return _capacity; }
  /// What the bodies hold together, whole or under way.
  std::size_t held() const { return _whole + _under_way; }

  /// Counts a whole body of `size` bytes, and tells whether what is free allowed it.
  bool take_whole(std::size_t size) {
    if (_capacity - held() < size) return false;
    _whole += size;
    ++_whole_bodies;
    return true;
  }
  void give_back_whole(std::size_t size) {
    _whole -= size;
    --_whole_bodies;
  }

  /// Puts `entry`, of its size and with nothing arrived, in its place in the order.
  void join(Entry& entry);

  /// Takes `entry` out of the order, with what it held.
  void leave(Entry& entry);

  /// Puts `to` in the place of `from`, which is in the order.
  void replace(Entry& from, Entry& to);

  /// The most that `entry` may take now.
  std::size_t allowance(const Entry& entry) const;

  /// Counts `count` more bytes of `entry`, no more than its allowance. Gives true when that makes
  /// it whole: then it has left the order and counts as a whole body.
  bool take(Entry& entry, std::size_t count);

  /// Calls `act(entry, allowance)` for each body under way, in order. `act` may clear the entry's
  /// waiter, and nothing else.
  template <class Act>
  void each_allowance(Act&& act) const;

  const Entry* first() const { return _first; }

 private:
  static bool goes_before(const Entry& a, const Entry& b) {
    return a.remainder() < b.remainder() || (a.remainder() == b.remainder() && a.began < b.began);
  }
  void unlink(Entry& entry);
  void link_after(Entry* place, Entry& entry);
  /// What is free beside the whole bodies: no limit while there are none.
  std::int64_t first_limit() const;

  std::size_t _capacity;
  std::size_t _whole = 0;
  std::size_t _whole_bodies = 0;
  std::size_t _under_way = 0;
  std::uint64_t _next_began = 0;
  Entry* _first = nullptr;
  Entry* _last = nullptr;
};

template <class Act>
void BudgetOrder::each_allowance(Act&& act) const {
  // The slack of a body is what is free, less what it and the bodies behind it hold, less its
  // remainder: the bytes of the bodies before it count as given back.
  const auto capacity = static_cast<std::int64_t>(_capacity);
  std::int64_t behind = static_cast<std::int64_t>(_under_way);
  std::int64_t limit = first_limit();
  for (Entry* entry = _first; entry;) {
    Entry* const next = entry->after;
    const auto remainder = static_cast<std::int64_t>(entry->remainder());
    const std::int64_t slack = capacity - behind - remainder;
    const std::int64_t allowed = slack < 0 ? 0 : std::min(remainder, limit);
    const auto arrived = static_cast<std::int64_t>(entry->arrived);
    if (arrived != 0) limit = std::min(limit, slack);
    behind -= arrived;
    act(*entry, static_cast<std::size_t>(std::max<std::int64_t>(allowed, 0)));
    entry = next;
  }
}

}  // namespace tav
