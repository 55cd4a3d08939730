#pragma once

#include <cstddef>
#include <utility>

namespace tav {

/// Told when a body's room goes back to the budget, while some message waits for room.
class RoomWatcher {
 public:
  virtual void room_freed() = 0;

 protected:
  ~RoomWatcher() = default;
};

/// A part of what the whole process holds for the bodies of requests, from the moment a body is
/// let in until its message lets go of it: the whole size of that body, taken before its bytes are
/// read, so that a body let in can always arrive whole. Small bodies and large ones have budgets
/// apart, so that large ones never keep a small one out. It is given back when the share is
/// destroyed or emptied.
class BodyShare {
 public:
  /// What the large bodies of the whole process may hold together; no body may be larger.
  static constexpr std::size_t kBudget = std::size_t{256} << 20;

  /// A body of this size or less counts against the budget of small bodies.
  static constexpr std::size_t kSmallBody = std::size_t{1} << 20;

  /// What the small bodies of the whole process may hold together.
  static constexpr std::size_t kSmallBudget = std::size_t{64} << 20;

  BodyShare() = default;
  BodyShare(BodyShare&& other) noexcept : _bytes(std::exchange(other._bytes, 0)) {}
  BodyShare& operator=(BodyShare&& other) noexcept {
    if (this != &other) {
      give_back();
      _bytes = std::exchange(other._bytes, 0);
    }
    return *this;
  }
  ~BodyShare() { give_back(); }

  /// What every share of the process holds together.
  static std::size_t held() { return _held_large + _held_small; }

  /// Has `watcher` (null: nobody) told whenever a share goes back.
  static void watch_room(RoomWatcher* watcher) { _watcher = watcher; }

  std::size_t bytes() const { return _bytes; }

  /// What the budget of bodies of the kind of `size` has left.
  static std::size_t left_for(std::size_t size) {
    const std::size_t budget = size <= kSmallBody ? kSmallBudget : kBudget;
    const std::size_t held = held_of(size);
    return held < budget ? budget - held : 0;
  }

  /// Whether a body of `size` bytes fits beside what the bodies of its kind hold.
  static bool fits(std::size_t size) { return size <= left_for(size); }

  /// Takes room for a body of `size` bytes, where `fits` says so, and tells whether it did. An
  /// empty share only.
  bool take(std::size_t size) {
    if (!fits(size)) return false;
    add(size);
    return true;
  }

  /// Counts a body of `size` bytes that is in memory already, whatever the others hold. An empty
  /// share only.
  void add(std::size_t size) {
    _bytes = size;
    held_of(size) += size;
  }

  void give_back() {
    if (_bytes == 0) return;
    const std::size_t bytes = std::exchange(_bytes, 0);
    held_of(bytes) -= bytes;
    if (_watcher) _watcher->room_freed();
  }

 private:
  static std::size_t& held_of(std::size_t size) {
    return size <= kSmallBody ? _held_small : _held_large;
  }

  std::size_t _bytes = 0;
  static inline std::size_t _held_large = 0;
  static inline std::size_t _held_small = 0;
  static inline RoomWatcher* _watcher = nullptr;
};

}  // namespace tav
