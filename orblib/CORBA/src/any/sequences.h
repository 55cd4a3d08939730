// Sequences of Anys, with and without names.
#pragma once

#include "orblib/CORBA/src/any/any.h"
#include "orblib/CORBA/src/basic/fields.h"
#include "orblib/CORBA/src/basic/sequence.h"
#include "orblib/CORBA/src/typecode/constants.h"

// Passes itself to its base as the first argument, the element type being the second, and inherits
// the constructors.
class CORBA_AnySeq : public idl::Sequence<CORBA_AnySeq, CORBA_Any> {
 public:
  using Sequence::Sequence;
};

// `_fields` lists the members in the order that the TypeCode in sequences.cpp describes. Change
// both together, or the type would no longer describe the data.
struct CORBA_NameValuePair {
  // A holder, so the pair owns its name, although the IDL type `FieldName` is a bare `char*`.
  CORBA_String_var id;
  CORBA_Any value;
  using _fields = idl::Fields<&CORBA_NameValuePair::id, &CORBA_NameValuePair::value>;
};

class CORBA_NameValuePairSeq : public idl::Sequence<CORBA_NameValuePairSeq, CORBA_NameValuePair> {
 public:
  using Sequence::Sequence;
};

using CORBA_AnySeq_var = idl::Holder<CORBA_AnySeq>;
using CORBA_NameValuePair_var = idl::Holder<CORBA_NameValuePair>;
using CORBA_NameValuePairSeq_var = idl::Holder<CORBA_NameValuePairSeq>;

namespace CORBA {

using FieldName = char*;
using AnySeq = CORBA_AnySeq;
using NameValuePair = CORBA_NameValuePair;
using NameValuePairSeq = CORBA_NameValuePairSeq;

// sequences.cpp defines these and reaches them through their `_tc_..._get` functions.
TAV_DECLARE_TYPECODE(FieldName);
TAV_DECLARE_TYPECODE(AnySeq);
TAV_DECLARE_TYPECODE(NameValuePair);
TAV_DECLARE_TYPECODE(NameValuePairSeq);

}  // namespace CORBA
