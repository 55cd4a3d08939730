#pragma once

#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

#include "orblib/CORBA/src/basic/element.h"
#include "orblib/CORBA/src/basic/wire.h"

namespace idl {

/// The unbounded sequence `Self` of elements `T`: numbers, enumerations, structures, strings
/// (`char*`) or references (`Interface*`). It owns its buffer, with the strings and references in
/// it, or borrows one until it has to grow. On the heap it is counted.
///
///     class PointSeq : public idl::Sequence<PointSeq, Point> {
///      public:
///       using Sequence::Sequence;
///     };
///     using PointSeq_var = idl::Holder<PointSeq>;
template <class Self, class T>
class Sequence {
  static constexpr bool kOfNumbers = std::is_arithmetic_v<T>;
  static constexpr bool kOfPointers = std::is_pointer_v<T>;
  using Pointees = Ownership<std::remove_pointer_t<T>>;

 public:
  using _sequence = Sequence;
  using value_type = T;
  /// What indexing gives where the elements are strings or references.
  using Sequence_element = Element<T>;
  using Sequence_string = Element<char*>;

  Sequence() = default;

  /// Empty, with room for `maximum` elements.
  explicit Sequence(CORBA::ULong maximum)
      : _buffer(maximum > 0 ? allocbuf(maximum) : nullptr), _maximum(maximum) {}

  /// Over `buffer`, without copying. With `release` it owns the buffer, which `allocbuf` made.
  Sequence(CORBA::ULong maximum, CORBA::ULong length, T* buffer, CORBA::Boolean release = 0)
      : _buffer(buffer), _length(length), _maximum(maximum), _owned(release) {}

  Sequence(const Sequence& other) : Sequence(other._maximum) { copy_elements(other); }
  // NOLINTNEXTLINE(performance-noexcept-move-constructor): a borrowed buffer is copied.
  Sequence(Sequence&& other) { *this = std::move(other); }

  ~Sequence() {
    if (!_owned) return;
    if constexpr (kOfPointers) {
      freebuf_elems(_buffer, _maximum);
    } else {
      freebuf(_buffer);
    }
  }

  /// Numbers and structures are copied into the present buffer when they fit.
  Sequence& operator=(const Sequence& other) {
    if (this == &other) return *this;
    if (has_room_for(other)) {
      copy_elements(other);
    } else {
      Sequence(other).swap(*this);
    }
    return *this;
  }

  /// As a copy, but takes over an owned buffer instead of making a new one.
  Sequence& operator=(Sequence&& other) {  // NOLINT(performance-noexcept-move-constructor)
    if (this == &other || !other._owned || has_room_for(other)) return *this = other;
    Sequence taken;
    taken.swap(other);
    swap(taken);
    return *this;
  }

  CORBA::ULong maximum() const { return _maximum; }
  CORBA::ULong length() const { return _length; }

  /// Whether the sequence owns its buffer.
  CORBA::Boolean release() const { return _owned; }

  /// Keeps the elements below both lengths. Numbers that come into use are zero; other elements
  /// keep what an earlier, greater length left in the buffer.
  void length(CORBA::ULong length) {
    if (length > _maximum) grow(length);
    if constexpr (kOfNumbers) {
      if (length > _length) std::memset(_buffer + _length, 0, (length - _length) * sizeof(T));
    }
    _length = length;
  }

  /// Adds an element at the end, in amortised constant time, as assigning it by index would.
  template <class Value>
  void append(Value&& value) {
    // `value` may be an element of this sequence, which growing would move.
    T added{};
    if constexpr (kOfPointers) {
      Element<T>(added, true) = std::forward<Value>(value);
    } else {
      added = std::forward<Value>(value);
    }
    if (_length == _maximum) grow(_length + _length / 2 + 1);
    store(_buffer[_length++], std::move(added));
  }

  /// An index at or past the length raises CORBA_BAD_PARAM.
  decltype(auto) operator[](CORBA::ULong index) {
    if constexpr (kOfPointers) {
      return Element<T>(slot(index), _owned);
    } else {
      return slot(index);
    }
  }

  decltype(auto) operator[](CORBA::ULong index) const {
    if constexpr (kOfPointers) {
      using Constant = const Element<T>;
      return Constant(slot(index), false);
    } else {
      return std::as_const(slot(index));
    }
  }

  /// The buffer, still the sequence's; null when there is none.
  T* data() { return _buffer; }
  const T* data() const { return _buffer; }
  T* get_buffer() { return _buffer; }
  const T* get_buffer() const { return _buffer; }

  T* begin() { return _buffer; }
  T* end() { return _buffer + _length; }
  const T* begin() const { return _buffer; }
  const T* end() const { return _buffer + _length; }

  /// Exchanges the contents; the reference counts stay.
  void swap(Sequence& other) noexcept {
    std::swap(_buffer, other._buffer);
    std::swap(_length, other._length);
    std::swap(_maximum, other._maximum);
    std::swap(_owned, other._owned);
  }

  /// Numbers are not initialised; strings and references are null.
  static T* allocbuf(CORBA::ULong count) { return kOfNumbers ? new T[count] : new T[count](); }
  static void freebuf(T* buffer) { delete[] buffer; }

  /// Lets go of `count` strings or references, then frees their buffer. Ignores null.
  static void freebuf_elems(T* buffer, CORBA::ULong count) requires kOfPointers {
    for (CORBA::ULong i = 0; buffer && i < count; ++i) Pointees::release(buffer[i]);
    freebuf(buffer);
  }

  /// Add and drop a reference to a sequence on the heap. Both ignore null.
  static Self* _duplicate(Self* sequence) {
    if (sequence) ++sequence->_ref_count;
    return sequence;
  }
  static void _release(Self* sequence) {
    if (sequence && --sequence->_ref_count == 0) delete sequence;
  }
  /// Whether a sequence on the heap has another holder besides its first.
  bool _is_shared() const { return _ref_count > 1; }

  /// The length, then the elements.
  friend TAVostream& operator<<(TAVostream& out, const Self& sequence) {
    sequence.write(out);
    return out;
  }

  /// A count that the stream cannot hold raises CORBA_MARSHAL and leaves the sequence as it was.
  friend TAVistream& operator>>(TAVistream& in, Self& sequence) {
    sequence.read(in);
    return in;
  }

 private:
  T& slot(CORBA::ULong index) const {
    if (index >= _length) throw CORBA_BAD_PARAM();
    return _buffer[index];
  }

  void store(T& place, T&& value) {
    if constexpr (kOfPointers) {
      if (_owned) Pointees::release(place);
    }
    place = std::move(value);
  }

  bool has_room_for(const Sequence& other) const {
    return !kOfPointers && _buffer && other._length <= _maximum;
  }

  /// The buffer has room, and holds no strings or references.
  void copy_elements(const Sequence& other) {
    if constexpr (kOfNumbers) {
      if (other._length > 0) std::memmove(_buffer, other._buffer, other._length * sizeof(T));
    } else {
      for (CORBA::ULong i = 0; i < other._length; ++i) {
        if constexpr (kOfPointers) {
          _buffer[i] = Pointees::duplicate(other._buffer[i]);
        } else {
          _buffer[i] = other._buffer[i];
        }
      }
    }
    _length = other._length;
  }

  void grow(CORBA::ULong maximum) {
    Sequence grown(maximum);
    if (kOfNumbers || !_owned) {
      grown.copy_elements(*this);
    } else {
      for (CORBA::ULong i = 0; i < _length; ++i) std::swap(grown._buffer[i], _buffer[i]);
      grown._length = _length;
    }
    swap(grown);
  }

  void write(TAVostream& out) const {
    out << _length;
    if constexpr (kOfNumbers) {
      if (_length > 0) out.put(_buffer, _length);
    } else {
      for (const T& element : *this) out << element;
    }
  }

  void read(TAVistream& in) {
    const CORBA::ULong count = read_count(in, smallest_wire_size<T>());
    // Borrowed strings and references can be neither freed nor mixed with owned ones.
    if (count > _maximum || (kOfPointers && !_owned)) {
      Sequence(in.is_text() ? 0 : count).swap(*this);
    }
    _length = 0;
    while (_length < count) {
      // Only a text stream gets here without room: its count is believed as far as it has proved.
      if (_length == _maximum) grow(count - _length > _length ? 2 * _length + 1 : count);
      read_elements(in, (count < _maximum ? count : _maximum) - _length);
      if (in.has_failed()) throw CORBA_MARSHAL();
    }
  }

  /// Appends `count` elements from the stream. The buffer has room.
  void read_elements(TAVistream& in, CORBA::ULong count) {
    T* const first = _buffer + _length;
    if constexpr (kOfNumbers) {
      in.get(first, count);
    } else {
      for (T* element = first; element != first + count; ++element) {
        if constexpr (kOfPointers) {
          typename Element<T>::Owner fresh;
          in >> fresh;
          store(*element, fresh._retn());
        } else {
          in >> *element;
        }
      }
    }
    _length += count;
  }

  T* _buffer = nullptr;
  CORBA::ULong _length = 0;
  CORBA::ULong _maximum = 0;
  CORBA::ULong _ref_count = 1;
  bool _owned = true;
};

/// The readable form of the sequence called `name`: its length and a line for each element.
template <SequenceClass T>
void print_sequence(TAVostream& out, const char* name, const T& sequence) {
  out << "SEQUENCE NAME: " << name << endl << "NUM OF ELEMENTS: " << sequence.length() << endl;
  CORBA::ULong index = 0;
  for (const auto& element : sequence) {
    out << "ELEMENT NUM: " << index++ << " = " << element << endl;
  }
}

}  // namespace idl

namespace CORBA {

template <idl::SequenceClass T>
void release(T* sequence) {
  T::_release(sequence);
}

}  // namespace CORBA
