#pragma once

#include <bit>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace base {

/// The part of an address that tables hash. They always compare the whole address.
inline std::uint32_t hash_address(const void* address) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(address));
}

/// The open-addressing scheme under every hash table of the runtime: multiplicative hashing,
/// downward probing, and removal without markers. Slot order is the order in which sets travel and
/// reports print, so every step of it is fixed.
///
/// A `Slot` is empty when default-built and tests true when occupied, as pointers and optionals do.
/// `HashOf{}(slot)` gives the 32-bit hash of an occupied slot. When to grow is the owner's rule; it
/// must leave at least one slot empty before the next probe.
template <class Slot, class HashOf>
class ProbeTable {
 public:
  using Index = std::uint32_t;

  /// Twice the smallest power of two that is at least `request`; a single slot for 0.
  static constexpr Index slots_for(Index request) {
    if (request == 0) return 1;
    return 2 * std::bit_ceil(request < kLargestRequest ? request : kLargestRequest);
  }

  explicit ProbeTable(Index request) : _slots(slots_for(request)) {}

  Index size() const { return _size; }
  Index capacity() const { return static_cast<Index>(_slots.size()); }
  bool full() const { return _size == capacity(); }

  const Slot& operator[](Index i) const { return _slots[i]; }
  /// For changing what an occupied slot holds; its hash must stay the same.
  Slot& operator[](Index i) { return _slots[i]; }

  /// The slot at which the probe for `hash` begins.
  Index home(std::uint32_t hash) const {
    // Shifting in 64 bits keeps the shift by 32 of a one-slot table defined.
    const std::uint32_t product = hash * kGoldenRatio;
    return static_cast<Index>(std::uint64_t{product} >> (32 - std::countr_zero(capacity())));
  }

  /// The first slot on the probe path of `hash` that `matches` or is empty.
  template <class Matches>
  Index find(std::uint32_t hash, Matches matches) const {
    Index i = home(hash);
    while (_slots[i] && !matches(_slots[i])) i = below(i);
    return i;
  }

  /// As `find`, but gives up after `limit` occupied slots that do not match.
  template <class Matches>
  std::optional<Index> find_near(std::uint32_t hash, Index limit, Matches matches) const {
    Index i = home(hash);
    for (Index passed = 0; _slots[i] && !matches(_slots[i]); i = below(i)) {
      if (++passed > limit) return std::nullopt;
    }
    return i;
  }

  /// The empty slot that ends the probe path of `hash`, found without walking long runs again and
  /// again: the table notes for each slot how many below it are known to be occupied.
  Index find_empty(std::uint32_t hash) const {
    if (_leaps.size() != capacity()) _leaps.assign(capacity(), 0);
    const auto beyond = [&](Index i) { return below(i - _leaps[i]); };
    Index i = home(hash);
    for (; _slots[i]; i = beyond(i)) {
      if (const Index next = beyond(i); _slots[next]) _leaps[i] += 1 + _leaps[next];
    }
    return i;
  }

  /// The first occupied slot at or after `i`, or `capacity()` when there is none.
  Index next_occupied(Index i) const {
    while (i < capacity() && !_slots[i]) ++i;
    return i < capacity() ? i : capacity();
  }

  /// Fills the empty slot that `find` gave.
  void place(Index i, Slot slot) {
    _slots[i] = std::move(slot);
    ++_size;
  }

  /// Takes out an occupied slot, and moves later entries of its run back so they stay reachable.
  Slot take(Index hole) {
    forget_leaps_around(hole);
    Slot taken = std::exchange(_slots[hole], Slot{});
    --_size;
    for (Index i = below(hole); _slots[i]; i = below(i)) {
      const bool probed_past_hole = steps(home(HashOf{}(_slots[i])), i) >= steps(hole, i);
      if (probed_past_hole) _slots[std::exchange(hole, i)] = std::exchange(_slots[i], Slot{});
    }
    return taken;
  }

  /// Rebuilds the table for `request`, entering the entries again in slot order. A request that is
  /// not above the number of entries changes nothing.
  void resize(Index request) {
    if (request <= _size) return;
    std::vector<Slot> old = std::exchange(_slots, std::vector<Slot>(slots_for(request)));
    _leaps.clear();
    for (Slot& slot : old) {
      if (!slot) continue;
      const Index i = find_empty(HashOf{}(slot));
      _slots[i] = std::move(slot);
    }
  }

  /// Rebuilds the table with four times the slots.
  void grow() { resize(2 * capacity()); }

  /// Empties every slot, in slot order. The capacity stays.
  void clear() {
    _leaps.clear();
    for (Index i = 0; _size != 0 && i < capacity(); ++i) {
      if (!_slots[i]) continue;
      --_size;
      _slots[i] = Slot{};
    }
  }

 private:
  static constexpr std::uint32_t kGoldenRatio = 0x9E3779B9;
  static constexpr Index kLargestRequest = Index{1} << 30;

  Index below(Index i) const { return (i - 1) & (capacity() - 1); }
  Index above(Index i) const { return (i + 1) & (capacity() - 1); }
  Index steps(Index from, Index down_to) const { return (from - down_to) & (capacity() - 1); }

  /// Leaps never cross an empty slot, so only those of the run that holds `i` can be wrong once
  /// it loses an entry.
  void forget_leaps_around(Index i) {
    if (_leaps.empty()) return;
    for (Index up = i; _slots[up]; up = above(up)) _leaps[up] = 0;
    for (Index down = below(i); _slots[down]; down = below(down)) _leaps[down] = 0;
  }

  std::vector<Slot> _slots;
  Index _size = 0;
  /// Kept by `find_empty`; empty until it is first used.
  mutable std::vector<Index> _leaps;
};

}  // namespace base
