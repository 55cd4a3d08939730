// The member lists from which the TypeCodes of structures, unions and enumerations are built.
#pragma once

#include "orblib/CORBA/src/basic/fields.h"
#include "orblib/CORBA/src/basic/sequence.h"
#include "orblib/CORBA/src/typecode/constants.h"
#include "orblib/CORBA/src/typecode/ir_object.h"

/// `type_def` matters only to the Interface Repository.
struct CORBA_StructMember {
  CORBA_String_var name;
  CORBA_TypeCode_var type;
  CORBA_IDLType_var type_def;
  using _fields = idl::Fields<&CORBA_StructMember::name, &CORBA_StructMember::type,
                              &CORBA_StructMember::type_def>;
};

/// The label is a value of the discriminator's type, or an octet for the default member.
struct CORBA_UnionMember {
  CORBA_String_var name;
  CORBA_Any label;
  CORBA_TypeCode_var type;
  CORBA_IDLType_var type_def;
  using _fields = idl::Fields<&CORBA_UnionMember::name, &CORBA_UnionMember::label,
                              &CORBA_UnionMember::type, &CORBA_UnionMember::type_def>;
};

class CORBA_StructMemberSeq : public idl::Sequence<CORBA_StructMemberSeq, CORBA_StructMember> {
 public:
  using Sequence::Sequence;
};

class CORBA_UnionMemberSeq : public idl::Sequence<CORBA_UnionMemberSeq, CORBA_UnionMember> {
 public:
  using Sequence::Sequence;
};

class CORBA_EnumMemberSeq : public idl::Sequence<CORBA_EnumMemberSeq, char*> {
 public:
  using Sequence::Sequence;
};

using CORBA_StructMember_var = idl::Holder<CORBA_StructMember>;
using CORBA_UnionMember_var = idl::Holder<CORBA_UnionMember>;
using CORBA_StructMemberSeq_var = idl::Holder<CORBA_StructMemberSeq>;
using CORBA_UnionMemberSeq_var = idl::Holder<CORBA_UnionMemberSeq>;
using CORBA_EnumMemberSeq_var = idl::Holder<CORBA_EnumMemberSeq>;

namespace CORBA {

using StructMember = CORBA_StructMember;
using UnionMember = CORBA_UnionMember;
using StructMemberSeq = CORBA_StructMemberSeq;
using UnionMemberSeq = CORBA_UnionMemberSeq;
using EnumMemberSeq = CORBA_EnumMemberSeq;

TAV_DECLARE_TYPECODE(Identifier);
TAV_DECLARE_TYPECODE(StructMember);
TAV_DECLARE_TYPECODE(UnionMember);
TAV_DECLARE_TYPECODE(StructMemberSeq);
TAV_DECLARE_TYPECODE(UnionMemberSeq);
TAV_DECLARE_TYPECODE(EnumMemberSeq);

}  // namespace CORBA
