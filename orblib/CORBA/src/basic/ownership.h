#pragma once

#include <concepts>

#include "orblib/CORBA/src/basic/string_var.h"

namespace idl {

/// A type with a field list (see fields.h).
template <class T>
concept Structure = requires {
  typename T::_fields;
};

/// A class derived from `idl::Sequence`.
template <class T>
concept SequenceClass = requires {
  typename T::_sequence;
};

/// How an owner lets go of a `T*` and how it gets one of its own. A counted class has a static
/// `_duplicate` and a `_release`, static or not; any other class is deleted and copied. `T` may be
/// incomplete until the end of the source file.
template <class T>
struct Ownership {
  /// Whether two owners may hold the same pointer.
  static constexpr bool is_counted() {
    static_assert(alignof(T) > 0, "T must be complete by now");
    return requires(T * value) { T::_duplicate(value); }
    || requires(T * value) { T::_release(value); };
  }

  /// Ignores null.
  static void release(T* value) {
    if constexpr (!is_counted()) {
      delete value;
    } else if constexpr (requires { T::_release(value); }) {
      T::_release(value);
    } else if (value) {
      value->_release();
    }
  }

  /// One more reference to an object; a copy of a value, which sequences are. Null for null.
  static T* duplicate(T* value) {
    if (!value) return nullptr;
    if constexpr (is_counted() && !SequenceClass<T>) {
      T::_duplicate(value);
      return value;
    } else if constexpr (requires { value->_deep_copy(); }) {
      return static_cast<T*>(value->_deep_copy());
    } else if constexpr (requires { value->_copy(); }) {
      return static_cast<T*>(value->_copy());
    } else {
      return new T(*value);
    }
  }
};

template <>
struct Ownership<char> {
  static void release(char* text) { CORBA::string_free(text); }
  static char* duplicate(const char* text) { return CORBA::string_dup(text); }
};

}  // namespace idl
