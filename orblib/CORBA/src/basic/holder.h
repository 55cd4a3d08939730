#pragma once

#include <concepts>
#include <utility>

#include "orblib/CORBA/src/basic/ownership.h"

namespace idl {

/// Every `_var` class but the string's: owns one `T*`, null by default. A plain pointer is adopted;
/// another holder or a sequence's element is duplicated, as `Ownership<T>` says. The stream
/// operators are in wire.h.
template <class T>
class Holder {
 public:
  Holder() = default;
  Holder(T* adopted) : _value(adopted) {}
  Holder(const Holder& other) : _value(Ownership<T>::duplicate(other._value)) {}
  Holder(Holder&& other) noexcept : _value(other._retn()) {}
  template <std::derived_from<T> Derived>
  Holder(const Holder<Derived>& other) : _value(Ownership<Derived>::duplicate(other.get())) {}
  template <std::derived_from<T> Derived>
  Holder(const Element<Derived*>& element) : _value(Ownership<Derived>::duplicate(element.in())) {}
  ~Holder() { Ownership<T>::release(_value); }

  /// Assigning the pointer already held passes a second reference where `T` is counted, and
  /// changes nothing where it is not.
  Holder& operator=(T* adopted) {
    if (adopted != _value || Ownership<T>::is_counted()) {
      Ownership<T>::release(std::exchange(_value, adopted));
    }
    return *this;
  }
  Holder& operator=(const Holder& other) { return *this = Holder(other); }
  Holder& operator=(Holder&& other) noexcept { return *this = other._retn(); }
  template <std::derived_from<T> Derived>
  Holder& operator=(const Holder<Derived>& other) {
    return *this = Holder(other);
  }
  template <std::derived_from<T> Derived>
  Holder& operator=(const Element<Derived*>& element) {
    return *this = Holder(element);
  }

  /// What copying and destroying a holder do to its pointer. Both accept null.
  static T* _duplicate(T* value) { return Ownership<T>::duplicate(value); }
  static void _release(T* value) { Ownership<T>::release(value); }

  T* get() const { return _value; }
  T* operator->() const { return _value; }
  T& operator*() const { return *_value; }
  operator T*() const { return _value; }
  operator T&() const { return *_value; }

  /// An element of the sequence held.
  template <std::integral Index>
  decltype(auto) operator[](Index index) const {
    return (*_value)[index];
  }

  /// As an in parameter: a structure or sequence by reference, anything else by pointer.
  decltype(auto) in() const {
    if constexpr (Structure<T> || SequenceClass<T>) {
      return std::as_const(*_value);
    } else {
      return get();
    }
  }

  /// As an inout parameter, likewise.
  auto& inout() {
    if constexpr (Structure<T> || SequenceClass<T>) {
      return *_value;
    } else {
      return _value;
    }
  }

  /// Releases what is held and offers its place to an out parameter.
  T*& out() {
    Ownership<T>::release(_retn());
    return _value;
  }

  /// Hands what is held to the caller.
  T* _retn() { return std::exchange(_value, nullptr); }

 private:
  T* _value = nullptr;
};

}  // namespace idl
