// What the data types share on a stream: enumerations, holders and checked element counts.
#pragma once

#include <concepts>
#include <cstddef>
#include <iosfwd>
#include <type_traits>

#include "orblib/CORBA/src/basic/holder.h"
#include "orblib/CORBA/src/exceptions/system_exceptions.h"
#include "orblib/tav/src/marshal/streams.h"

class CORBA_Any;

namespace idl {

/// An enumeration numbered from 0 that names its end in a function beside it (a friend, where the
/// enumeration lies in a class):
///
///     enum Colour : CORBA::ULong { RED, GREEN };
///     constexpr Colour last_enumerator(Colour) { return GREEN; }
template <class T>
concept Enumeration = std::is_enum_v<T> && requires(T value) {
  { last_enumerator(value) } -> std::same_as<T>;
};

/// A type whose writer takes a pointer, as those of object references do.
template <class T>
concept WrittenByPointer = requires(TAVostream& out, T* value) {
  out << value;
};

/// A type that a holder can write and read.
template <class T>
concept Marshalled = WrittenByPointer<T> || requires(TAVostream& out, T& value) {
  out << value;
};

/// What a holder hands to the writer of its type: the pointer, or else the value, which must exist.
template <Marshalled T>
decltype(auto) written_form(const Holder<T>& holder) {
  if constexpr (WrittenByPointer<T>) {
    return holder.get();
  } else {
    if (!holder.get()) throw CORBA_BAD_PARAM();
    return *holder;
  }
}

template <class T>
inline constexpr bool kIsHolder = false;
template <class T>
inline constexpr bool kIsHolder<Holder<T>> = true;

/// A number of bytes below which no CDR form of a `T` goes.
template <class T>
constexpr std::size_t smallest_wire_size() {
  if constexpr (std::same_as<T, wchar_t>) {
    return CORBA::size_wchar;
  } else if constexpr (std::same_as<T, long> || std::same_as<T, unsigned long>) {
    return CORBA::size_long;
  } else if constexpr (std::is_arithmetic_v<T>) {
    return sizeof(T);
  } else if constexpr (Structure<T>) {
    return T::_fields::smallest_wire_size();
  } else if constexpr (std::is_enum_v<T> || std::is_pointer_v<T> || kIsHolder<T> ||
                       SequenceClass<T> || std::same_as<T, CORBA_String_var> ||
                       std::same_as<T, CORBA_Any>) {
    return CORBA::size_ulong;
  } else {
    return 1;
  }
}

/// Reads the element count of a sequence. Raises CORBA_MARSHAL when the rest of the message
/// cannot hold that many elements, so the caller may allocate for it. The text form counts a
/// character for each element, and a stream that cannot tell what is left holds any count.
CORBA::ULong read_count(TAVistream& in, std::size_t smallest_element);

}  // namespace idl

// The stream's class is a parameter so that this beats a buffer's own writer of numbers.
template <std::derived_from<TAVostream> Stream, idl::Enumeration T>
TAVostream& operator<<(Stream& out, T value) {
  return out << static_cast<CORBA::ULong>(value);
}

/// A number past the last enumerator raises CORBA_BAD_PARAM and leaves `value` as it was.
template <idl::Enumeration T>
TAVistream& operator>>(TAVistream& in, T& value) {
  CORBA::ULong number = 0;
  in >> number;
  if (number > static_cast<CORBA::ULong>(last_enumerator(T{}))) throw CORBA_BAD_PARAM();
  value = static_cast<T>(number);
  return in;
}

/// Stores a new structure or sequence in `value` and reads into it. It is the caller's, even when
/// reading fails.
template <class T>
requires idl::Structure<T> || idl::SequenceClass<T> TAVistream& operator>>(TAVistream& in,
                                                                           T*& value) {
  value = new T();
  return in >> *value;
}

template <class T>
requires idl::Structure<T> || idl::SequenceClass<T> std::istream& operator>>(std::istream& in,
                                                                             T*& value) {
  return tav::read_text(in, value);
}

/// The text form of a structure or sequence.
template <class T>
requires idl::Structure<T> || idl::SequenceClass<T> std::ostream& operator<<(std::ostream& out,
                                                                             const T& value) {
  return tav::write_text(out, value);
}

/// An empty holder of a value raises CORBA_BAD_PARAM; of an object reference it writes nil.
template <idl::Marshalled T>
TAVostream& operator<<(TAVostream& out, const idl::Holder<T>& holder) {
  return out << idl::written_form(holder);
}

/// The holder keeps its old value when reading fails.
template <idl::Marshalled T>
TAVistream& operator>>(TAVistream& in, idl::Holder<T>& holder) {
  idl::Holder<T> fresh;
  if constexpr (requires { in >> fresh.out(); }) {
    in >> fresh.out();
  } else {
    fresh = new T();
    in >> *fresh;
  }
  holder = std::move(fresh);
  return in;
}

template <idl::Marshalled T>
std::ostream& operator<<(std::ostream& out, const idl::Holder<T>& holder) {
  return out << idl::written_form(holder);
}

template <idl::Marshalled T>
std::istream& operator>>(std::istream& in, idl::Holder<T>& holder) {
  return tav::read_text(in, holder);
}

// Standard streams bring no global operator into a look-up by argument, so sequences and holders
// bring them. A module with structures does the same in its own namespace.
namespace idl {
using ::operator<<;
using ::operator>>;
}  // namespace idl
