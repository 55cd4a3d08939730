/*
 * Defines the TypeCodes of the Any sequences and named values, each built from those of its parts:
 * the pair sequence from the pair, and the pair from the field name and the Any.
 */
#include "orblib/CORBA/src/any/sequences.h"

#include "orblib/CORBA/src/typecode/predefined.h"

TAV_DEFINE_TYPECODE(CORBA, FieldName,
                    idl::alias_type("IDL:omg.org/CORBA/FieldName:1.0", "CORBA_FieldName",
                                    _tc_string_get()));

TAV_DEFINE_TYPECODE(CORBA, AnySeq,
                    idl::sequence_type("IDL:omg.org/CORBA/AnySeq:1.0", "CORBA_AnySeq",
                                       _tc_any_get()));

// The members stand in the order of `_fields` in sequences.h, `id` before `value`.
TAV_DEFINE_TYPECODE(CORBA, NameValuePair,
                    idl::struct_type("IDL:omg.org/CORBA/NameValuePair:1.0", "CORBA_NameValuePair",
                                     {{"id", _tc_FieldName_get()}, {"value", _tc_any_get()}}));

TAV_DEFINE_TYPECODE(CORBA, NameValuePairSeq,
                    idl::sequence_type("IDL:omg.org/CORBA/NameValuePairSeq:1.0",
                                       "CORBA_NameValuePairSeq", _tc_NameValuePair_get()));
