// Between the tests' plain bytes and the runtime's types.
#pragma once

#include <cstdint>

#include "orblib/CORBA/src/cdr/out_buffer.h"
#include "orblib/tav/src/iop/iiop.h"
#include "tests/support/bytes.h"

namespace test {

inline CORBA_OctetSequence octets(const Bytes& bytes) {
  return CORBA_OctetSequence::copy_of(bytes.data(), static_cast<CORBA::ULong>(bytes.size()));
}

inline Bytes bytes_of(const CORBA_OctetSequence& octets) { return {octets.begin(), octets.end()}; }

inline Bytes bytes_of(const CORBA_MarshalOutBuffer& buffer) {
  return bytes_of(buffer.buffer(), buffer.length());
}

inline IOP::TaggedProfile iiop_profile(std::uint16_t port, const char* host = "127.0.0.1") {
  IIOP::ProfileBody body;
  body.host = host;
  body.port = port;
  return IIOP::make_profile(body);
}

}  // namespace test
