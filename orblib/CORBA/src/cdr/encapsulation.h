// An encapsulation is a run of octets that starts with its own byte-order flag, from which its
// alignment counts.
#pragma once

#include "orblib/CORBA/src/basic/octet_sequence.h"
#include "orblib/CORBA/src/cdr/in_buffer.h"
#include "orblib/CORBA/src/cdr/out_buffer.h"

namespace cdr {

/// A buffer that already holds the flag.
class EncapsulationWriter : public CORBA_MarshalOutBuffer {
 public:
  EncapsulationWriter() { *this << CORBA::ByteOrder; }

  /// Hands over what was written, without copying it.
  CORBA_OctetSequence finish() {
    const CORBA::ULong size = length();
    return {size, size, reinterpret_cast<CORBA::Octet*>(take_storage()), true};
  }
};

/// A buffer over borrowed octets that has read their flag. Without one it raises CORBA_MARSHAL.
class EncapsulationReader : public CORBA_MarshalInBuffer {
 public:
  EncapsulationReader(const void* data, std::size_t length) : CORBA_MarshalInBuffer(data, length) {
    byte_order(*take(1) != 0);
  }
  explicit EncapsulationReader(const CORBA_OctetSequence& octets)
      : EncapsulationReader(octets.data(), octets.length()) {}
  explicit EncapsulationReader(CORBA_OctetSequence&&) = delete;
};

/// The encapsulation of `values`, in their order.
template <class... Values>
CORBA_OctetSequence encapsulate(const Values&... values) {
  EncapsulationWriter out;
  (out << ... << values);
  return out.finish();
}

}  // namespace cdr
