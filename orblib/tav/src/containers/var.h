#pragma once

#include <utility>

/// Holds one reference to a shared object, and gives it back through `T::_release`.
template <class T>
class TAV_var {
 public:
  TAV_var() = default;
  /// Adopts the caller's reference.
  TAV_var(T* object) : _object(object) {}
  TAV_var(TAV_var&& other) noexcept : _object(other.release()) {}
  ~TAV_var() { *this = nullptr; }

  /// A holder with a reference of its own, taken through `_ref`; empty for null.
  static TAV_var share(T* object) {
    if (object) object->_ref();
    return object;
  }

  /// Adopts the caller's reference and releases the one held before.
  TAV_var& operator=(T* object) {
    if (T* old = std::exchange(_object, object)) T::_release(old);
    return *this;
  }
  TAV_var& operator=(TAV_var&& other) noexcept { return *this = other.release(); }

  T* get() const { return _object; }
  T* operator->() const { return _object; }
  T& operator*() const { return *_object; }
  explicit operator bool() const { return _object != nullptr; }

  /// Hands the reference to the caller and leaves the holder empty.
  T* release() { return std::exchange(_object, nullptr); }

 private:
  T* _object = nullptr;
};
