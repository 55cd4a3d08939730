#pragma once

#include <concepts>
#include <cstddef>
#include <type_traits>
#include <utility>

#include "orblib/CORBA/src/basic/holder.h"

namespace idl {

/// One slot of a sequence of strings or object references. Assigning a plain pointer adopts it;
/// a `const char*`, a holder or another element is copied. The old value is let go when the
/// sequence owns its elements.
template <class Pointer>
class Element {
  using Pointee = std::remove_pointer_t<Pointer>;
  static constexpr bool kIsString = std::same_as<Pointee, char>;

 public:
  /// A string is only shown as constant, so that no holder adopts it by accident.
  using View = std::conditional_t<kIsString, const char*, Pointer>;
  using Owner = std::conditional_t<kIsString, CORBA_String_var, Holder<Pointee>>;

  Element(Pointer& slot, bool owned) : _slot(&slot), _owned(owned) {}
  Element(const Element&) = default;

  Element& operator=(Pointer adopted) {
    if (adopted != *_slot) replace(adopted);
    return *this;
  }
  Element& operator=(std::nullptr_t) { return replace(nullptr); }
  Element& operator=(const char* text) requires kIsString {
    return replace(CORBA::string_dup(text));
  }
  Element& operator=(const Owner& holder) { return replace(Owner(holder)._retn()); }
  Element& operator=(const Element& other) { return replace(Owner(other)._retn()); }
  template <std::derived_from<Pointee> Derived>
  Element& operator=(const Holder<Derived>& holder) {
    return replace(Owner(holder)._retn());
  }
  template <std::derived_from<Pointee> Derived>
  Element& operator=(const Element<Derived*>& other) {
    return replace(Owner(other)._retn());
  }

  View in() const { return *_slot; }
  operator View() const { return *_slot; }
  View operator->() const { return *_slot; }

  /// Lets go of the value and leaves null, when the sequence owns it.
  void release() {
    if (_owned) replace(nullptr);
  }

 private:
  Element& replace(Pointer adopted) {
    const Pointer old = std::exchange(*_slot, adopted);
    if (_owned) Ownership<Pointee>::release(old);
    return *this;
  }

  Pointer* _slot;
  bool _owned;
};

}  // namespace idl
