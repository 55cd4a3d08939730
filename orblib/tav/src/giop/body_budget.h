#pragma once

#include <cstddef>
#include <utility>

namespace tav {

/// A part of what the whole process holds for the bodies of received messages, while they arrive
/// and then while they are handled: the bytes of one body that have arrived. It is given back when
/// the share is destroyed or emptied. Only a body that is not small is ever refused for the rest.
class BodyShare {
 public:
  /// What the bodies of the whole process may hold together, small ones aside.
  static constexpr std::size_t kBudget = std::size_t{256} << 20;

  /// A body of this size or less is never refused because of what others hold.
  static constexpr std::size_t kSmallBody = std::size_t{1} << 20;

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
  static std::size_t held() { return _held; }

  /// What a body that is not small may still add.
  static std::size_t left() { return _held < kBudget ? kBudget - _held : 0; }

  std::size_t bytes() const { return _bytes; }

  void add(std::size_t count) {
    _bytes += count;
    _held += count;
  }

  void give_back() { _held -= std::exchange(_bytes, 0); }

 private:
  std::size_t _bytes = 0;
  static inline std::size_t _held = 0;
};

}  // namespace tav
