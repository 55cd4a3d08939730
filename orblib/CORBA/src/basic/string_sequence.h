#pragma once

#include "orblib/CORBA/src/basic/sequence.h"

/// A list of names. An element that was never set is null.
class CORBA_StringSequence : public idl::Sequence<CORBA_StringSequence, char*> {
 public:
  using Sequence::Sequence;
};

using CORBA_StringSequence_var = idl::Holder<CORBA_StringSequence>;

/// The length XOR the hash of every element.
CORBA::ULong hash(const CORBA_StringSequence& strings);

/// The difference of the lengths or, between equals, the order of the first elements that differ.
long compare(const CORBA_StringSequence& a, const CORBA_StringSequence& b);

void pretty_print(TAVostream& out, const CORBA_StringSequence& strings);

/// The readable form on `cout`, `cerr` and `clog`; elsewhere the text form.
std::ostream& operator<<(std::ostream& out, const CORBA_StringSequence& strings);

namespace CORBA {

using StringSequence = CORBA_StringSequence;
using StringSequence_var = CORBA_StringSequence_var;

}  // namespace CORBA
