/*
 * Describes the member lists themselves as IDL types, each built from the getters of simpler ones:
 * a name, then a member, then a sequence of members.
 */
#include "orblib/CORBA/src/typecode/members.h"

#include "orblib/CORBA/src/typecode/predefined.h"

TAV_DEFINE_TYPECODE(CORBA, Identifier,
                    idl::alias_type("IDL:omg.org/CORBA/Identifier:1.0", "CORBA_Identifier",
                                    _tc_string_get()));

// The order is that of `CORBA_StructMember::_fields`; a member added, dropped or moved in one has
// to change likewise in the other.
TAV_DEFINE_TYPECODE(CORBA, StructMember,
                    idl::struct_type("IDL:omg.org/CORBA/StructMember:1.0", "CORBA_StructMember",
                                     {{"name", _tc_Identifier_get()},
                                      {"type", _tc_TypeCode_get()},
                                      {"type_def", _tc_IDLType_get()}}));

// The label is an `any` since one list may mix types: a union switched on a long and with a
// default member has long labels and one octet.
TAV_DEFINE_TYPECODE(CORBA, UnionMember,
                    idl::struct_type("IDL:omg.org/CORBA/UnionMember:1.0", "CORBA_UnionMember",
                                     {{"name", _tc_Identifier_get()},
                                      {"label", _tc_any_get()},
                                      {"type", _tc_TypeCode_get()},
                                      {"type_def", _tc_IDLType_get()}}));

TAV_DEFINE_TYPECODE(CORBA, StructMemberSeq,
                    idl::sequence_type("IDL:omg.org/CORBA/StructMemberSeq:1.0",
                                       "CORBA_StructMemberSeq", _tc_StructMember_get()));

TAV_DEFINE_TYPECODE(CORBA, UnionMemberSeq,
                    idl::sequence_type("IDL:omg.org/CORBA/UnionMemberSeq:1.0",
                                       "CORBA_UnionMemberSeq", _tc_UnionMember_get()));

TAV_DEFINE_TYPECODE(CORBA, EnumMemberSeq,
                    idl::sequence_type("IDL:omg.org/CORBA/EnumMemberSeq:1.0", "CORBA_EnumMemberSeq",
                                       _tc_Identifier_get()));
