#pragma once

#include <cstddef>

#include "orblib/CORBA/src/basic/sequence.h"

/// What object keys, profile bodies, encapsulations and principals are held in.
class CORBA_OctetSequence : public idl::Sequence<CORBA_OctetSequence, CORBA::Octet> {
 public:
  using Sequence::Sequence;

  /// An owning sequence with a copy of `length` bytes.
  static CORBA_OctetSequence copy_of(const void* bytes, CORBA::ULong length);
};

using CORBA_OctetSequence_var = idl::Holder<CORBA_OctetSequence>;

/// The length XOR every octet.
CORBA::ULong hash(const CORBA_OctetSequence& octets);

/// The difference of the lengths or, between equals, what `memcmp` says.
long compare(const CORBA_OctetSequence& a, const CORBA_OctetSequence& b);

/// Reads into the sequence held; an empty holder is first given one.
TAVistream& operator>>(TAVistream& in, CORBA_OctetSequence_var& holder);

void pretty_print(TAVostream& out, const CORBA_OctetSequence& octets);

/// The readable form on `cout`, `cerr` and `clog`; elsewhere the text form.
std::ostream& operator<<(std::ostream& out, const CORBA_OctetSequence& octets);

namespace CORBA {

using OctetSequence = CORBA_OctetSequence;
using OctetSequence_var = CORBA_OctetSequence_var;
using Principal = CORBA_OctetSequence;
using Principal_ptr = CORBA_OctetSequence*;
using Principal_var = CORBA_OctetSequence_var;

}  // namespace CORBA
