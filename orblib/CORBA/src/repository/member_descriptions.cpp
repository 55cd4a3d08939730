/*
 * Builds the TypeCodes for the descriptions of attributes, operations, parameters and exceptions,
 * together with their modes and sequences. They nest: an operation's TypeCode contains the
 * sequences of parameters and exceptions, whose elements are the descriptions defined above them.
 * Every struct here repeats by hand the members that its C++ counterpart lists in `_fields`, so
 * the two have to change together.
 */
#include "orblib/CORBA/src/repository/member_descriptions.h"

#include "orblib/CORBA/src/typecode/members.h"
#include "orblib/CORBA/src/typecode/predefined.h"

// The names stand in the order of the C++ enum, since CDR sends an enum as its position:
// ATTR_READONLY travels as 1.
TAV_DEFINE_TYPECODE(CORBA, AttributeMode,
                    idl::enum_type("IDL:omg.org/CORBA/AttributeMode:1.0", "CORBA::AttributeMode",
                                   {"ATTR_NORMAL", "ATTR_READONLY"}));

TAV_DEFINE_TYPECODE(CORBA, OperationMode,
                    idl::enum_type("IDL:omg.org/CORBA/OperationMode:1.0", "CORBA::OperationMode",
                                   {"OP_NORMAL", "OP_ONEWAY"}));

// PARAM_INOUT comes last and has the value 2, matching last_enumerator in the header.
TAV_DEFINE_TYPECODE(CORBA, ParameterMode,
                    idl::enum_type("IDL:omg.org/CORBA/ParameterMode:1.0", "CORBA::ParameterMode",
                                   {"PARAM_IN", "PARAM_OUT", "PARAM_INOUT"}));

// Has five members, the shared four and then the exception's own TypeCode.
TAV_DEFINE_TYPECODE(CORBA, ExceptionDescription,
                    idl::description_type("IDL:omg.org/CORBA/ExceptionDescription:1.0",
                                          "CORBA_ExceptionDescription",
                                          {{"type", _tc_TypeCode_get()}}));

// No bound is given; the element TypeCode comes from the accessor of the description above.
TAV_DEFINE_TYPECODE(CORBA, ExcDescriptionSeq,
                    idl::sequence_type("IDL:omg.org/CORBA/ExcDescriptionSeq:1.0",
                                       "CORBA_ExcDescriptionSeq", _tc_ExceptionDescription_get()));

TAV_DEFINE_TYPECODE(CORBA, AttributeDescription,
                    idl::description_type("IDL:omg.org/CORBA/AttributeDescription:1.0",
                                          "CORBA_AttributeDescription",
                                          {{"type", _tc_TypeCode_get()},
                                           {"mode", _tc_AttributeMode_get()}}));

TAV_DEFINE_TYPECODE(CORBA, AttrDescriptionSeq,
                    idl::sequence_type("IDL:omg.org/CORBA/AttrDescriptionSeq:1.0",
                                       "CORBA_AttrDescriptionSeq", _tc_AttributeDescription_get()));

// Uses struct_type directly because a parameter is no repository entry: it has a name but no id,
// enclosing scope or version, which description_type would add.
TAV_DEFINE_TYPECODE(CORBA, ParameterDescription,
                    idl::struct_type("IDL:omg.org/CORBA/ParameterDescription:1.0",
                                     "CORBA_ParameterDescription",
                                     {{"name", _tc_Identifier_get()},
                                      {"type", _tc_TypeCode_get()},
                                      {"type_def", _tc_IDLType_get()},
                                      {"mode", _tc_ParameterMode_get()}}));

TAV_DEFINE_TYPECODE(CORBA, ParDescriptionSeq,
                    idl::sequence_type("IDL:omg.org/CORBA/ParDescriptionSeq:1.0",
                                       "CORBA_ParDescriptionSeq", _tc_ParameterDescription_get()));

// The five extras follow the shared four, giving nine members. `contexts` stands before
// `parameters`, as in the struct; exchanging them in one place alone would make a reader decode
// one sequence as the other.
TAV_DEFINE_TYPECODE(CORBA, OperationDescription,
                    idl::description_type("IDL:omg.org/CORBA/OperationDescription:1.0",
                                          "CORBA_OperationDescription",
                                          {{"result", _tc_TypeCode_get()},
                                           {"mode", _tc_OperationMode_get()},
                                           {"contexts", _tc_ContextIdSeq_get()},
                                           {"parameters", _tc_ParDescriptionSeq_get()},
                                           {"exceptions", _tc_ExcDescriptionSeq_get()}}));

// This sequence is the type of `operations` in FullInterfaceDescription, so one such reply nests
// operations, their parameters and those parameters' types.
TAV_DEFINE_TYPECODE(CORBA, OpDescriptionSeq,
                    idl::sequence_type("IDL:omg.org/CORBA/OpDescriptionSeq:1.0",
                                       "CORBA_OpDescriptionSeq", _tc_OperationDescription_get()));
