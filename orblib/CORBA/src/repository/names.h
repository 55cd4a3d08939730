// The strings by which the repository knows its definitions, and lists of them.
#pragma once

#include "orblib/CORBA/src/basic/sequence.h"
#include "orblib/CORBA/src/typecode/constants.h"

class CORBA_RepositoryIdSeq : public idl::Sequence<CORBA_RepositoryIdSeq, char*> {
 public:
  using Sequence::Sequence;
};

class CORBA_ContextIdSeq : public idl::Sequence<CORBA_ContextIdSeq, char*> {
 public:
  using Sequence::Sequence;
};

using CORBA_RepositoryIdSeq_var = idl::Holder<CORBA_RepositoryIdSeq>;
using CORBA_ContextIdSeq_var = idl::Holder<CORBA_ContextIdSeq>;

namespace CORBA {

TAV_DECLARE_TYPECODE(ScopedName);
TAV_DECLARE_TYPECODE(RepositoryId);
TAV_DECLARE_TYPECODE(VersionSpec);
TAV_DECLARE_TYPECODE(ContextIdentifier);
TAV_DECLARE_TYPECODE(RepositoryIdSeq);
TAV_DECLARE_TYPECODE(ContextIdSeq);

}  // namespace CORBA
