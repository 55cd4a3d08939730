#pragma once

#include <cstddef>
#include <new>
#include <utility>

namespace base {

/// A value that is never destroyed. As a function's static it makes a registry or singleton that
/// exists from its first use and outlives every static object and exit handler that uses it.
template <class T>
class Immortal {
 public:
  template <class... Arguments>
  explicit Immortal(Arguments&&... arguments)
      : _value(new (_storage) T(std::forward<Arguments>(arguments)...)) {}
  Immortal(const Immortal&) = delete;
  Immortal& operator=(const Immortal&) = delete;

  T& operator*() const { return *_value; }
  T* operator->() const { return _value; }

 private:
  alignas(T) std::byte _storage[sizeof(T)];
  T* _value;
};

}  // namespace base
