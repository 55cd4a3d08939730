#pragma once

#include <cstddef>

#include "orblib/CORBA/src/basic/wire.h"

namespace idl {

/// The members of a structure in the order in which they travel. A structure that names its list
/// `_fields` gets its stream operators from it:
///
///     struct Point {
///       CORBA::Long x{};
///       CORBA_String_var label;
///       using _fields = idl::Fields<&Point::x, &Point::label>;
///     };
///     using Point_var = idl::Holder<Point>;
template <auto... Members>
class Fields {
 public:
  /// Calls `visitor` with each member of `value` in turn.
  template <class T, class Visitor>
  static void visit([[maybe_unused]] T& value, [[maybe_unused]] Visitor visitor) {
    (visitor(value.*Members), ...);
  }

  template <class T>
  static void write([[maybe_unused]] TAVostream& out, [[maybe_unused]] const T& value) {
    ((out << value.*Members), ...);
  }

  template <class T>
  static void read([[maybe_unused]] TAVistream& in, [[maybe_unused]] T& value) {
    ((in >> value.*Members), ...);
  }

  static constexpr std::size_t smallest_wire_size() {
    return (smallest_size_of(Members) + ... + 0);
  }

 private:
  template <class Member, class T>
  static constexpr std::size_t smallest_size_of(Member T::*) {
    return idl::smallest_wire_size<Member>();
  }
};

}  // namespace idl

template <idl::Structure T>
TAVostream& operator<<(TAVostream& out, const T& value) {
  T::_fields::write(out, value);
  return out;
}

template <idl::Structure T>
TAVistream& operator>>(TAVistream& in, T& value) {
  T::_fields::read(in, value);
  return in;
}
