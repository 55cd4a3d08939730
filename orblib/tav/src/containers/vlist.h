#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "orblib/base/src/process/assertion.h"

/// Values in the order of insertion. The list never owns what a pointer element points to.
template <class T>
class TAVList {
 public:
  void add(T element) {
    if (count() + 1 >= capacity()) resize();
    _elements.push_back(std::move(element));
  }

  /// Doubles the room.
  void resize() { _elements.reserve(capacity() != 0 ? 2 * capacity() : kFirstCapacity); }

  /// Removes the first element equal to `element`, if there is one.
  void remove(const T& element) {
    if (const auto at = find(element); at != end()) _elements.erase(at);
  }

  bool includes(const T& element) const { return find(element) != end(); }
  std::uint32_t count() const { return static_cast<std::uint32_t>(_elements.size()); }
  std::size_t capacity() const { return _elements.capacity(); }

  T& operator[](std::uint32_t i) { return _elements[checked(i)]; }
  const T& operator[](std::uint32_t i) const { return _elements[checked(i)]; }

  auto begin() const { return _elements.begin(); }
  auto end() const { return _elements.end(); }

 private:
  static constexpr std::size_t kFirstCapacity = 16;

  auto find(const T& element) const {
    auto at = begin();
    while (at != end() && !(*at == element)) ++at;
    return at;
  }

  std::uint32_t checked(std::uint32_t i) const {
    const std::uint32_t _count = count();
    TAV_ASSERT(i < _count);
    return i;
  }

  std::vector<T> _elements;
};
