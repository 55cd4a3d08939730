#pragma once

#include <utility>

namespace idl {

/// Owns one reference to an object of the interface `T`. Every interface's `_var` is one of these.
template <class T>
class ObjectVar {
 public:
  ObjectVar() = default;
  /// Adopts the caller's reference.
  ObjectVar(T* object) : _object(object) {}
  ObjectVar(const ObjectVar& other) : _object(_duplicate(other._object)) {}
  ObjectVar(ObjectVar&& other) noexcept : _object(other._retn()) {}
  ~ObjectVar() { _release(_object); }

  /// Adopts the caller's reference.
  ObjectVar& operator=(T* object) {
    _release(std::exchange(_object, object));
    return *this;
  }
  ObjectVar& operator=(const ObjectVar& other) {
    *this = _duplicate(other._object);
    return *this;
  }
  ObjectVar& operator=(ObjectVar&& other) noexcept {
    *this = other._retn();
    return *this;
  }

  static T* _duplicate(T* object) {
    if (object) object->_ref();
    return object;
  }
  static void _release(T* object) {
    if (object) object->_release();
  }

  operator T*() const { return _object; }
  T* operator->() const { return _object; }

  /// The held pointer as an in, inout or out argument; `out` first releases what is held.
  T* in() const { return _object; }
  T*& inout() { return _object; }
  T*& out() {
    _release(_retn());
    return _object;
  }

  /// Hands the reference to the caller.
  T* _retn() { return std::exchange(_object, nullptr); }

 private:
  T* _object = nullptr;
};

}  // namespace idl
