// The descriptions of what an interface offers: attributes, operations and their exceptions.
#pragma once

#include "orblib/CORBA/src/repository/descriptions.h"

namespace CORBA {

// The ULong base gives the enum the 32 bits that CDR uses for enums.
enum AttributeMode : ULong { ATTR_NORMAL, ATTR_READONLY };
// The unnamed argument serves only to select the overload, so generic code can ask any of these
// enums for its highest value. An enumerator added at the end must be returned here as well.
constexpr AttributeMode last_enumerator(AttributeMode) { return ATTR_READONLY; }

enum OperationMode : ULong { OP_NORMAL, OP_ONEWAY };
constexpr OperationMode last_enumerator(OperationMode) { return OP_ONEWAY; }

enum ParameterMode : ULong { PARAM_IN, PARAM_OUT, PARAM_INOUT };
// Returns 2, so the valid parameter modes run from 0 to 2.
constexpr ParameterMode last_enumerator(ParameterMode) { return PARAM_INOUT; }

}  // namespace CORBA

// Describes one exception an operation may raise; `type` gives the layout of the exception's own
// members.
struct CORBA_ExceptionDescription {
  CORBA_String_var name;
  CORBA_String_var id;
  CORBA_String_var defined_in;
  CORBA_String_var version;
  CORBA_TypeCode_var type;
  using _fields =
      idl::DescriptionFields<CORBA_ExceptionDescription, &CORBA_ExceptionDescription::type>;
};

// Defined before CORBA_OperationDescription, which holds this sequence by value and so needs the
// complete type.
class CORBA_ExcDescriptionSeq
    : public idl::Sequence<CORBA_ExcDescriptionSeq, CORBA_ExceptionDescription> {
 public:
  using Sequence::Sequence;
};

struct CORBA_AttributeDescription {
  CORBA_String_var name;
  CORBA_String_var id;
  CORBA_String_var defined_in;
  CORBA_String_var version;
  CORBA_TypeCode_var type;
  // The braces start the mode at ATTR_NORMAL; without them a default-constructed description would
  // hold an indeterminate value.
  CORBA::AttributeMode mode{};
  using _fields =
      idl::DescriptionFields<CORBA_AttributeDescription, &CORBA_AttributeDescription::type,
                             &CORBA_AttributeDescription::mode>;
};

class CORBA_AttrDescriptionSeq
    : public idl::Sequence<CORBA_AttrDescriptionSeq, CORBA_AttributeDescription> {
 public:
  using Sequence::Sequence;
};

// Lists its fields with idl::Fields and not DescriptionFields, as it lacks the id, defined_in and
// version that the latter names.
struct CORBA_ParameterDescription {
  CORBA_String_var name;
  CORBA_TypeCode_var type;
  // Refers to the type's definition in the repository, while `type` beside it is the
  // self-contained TypeCode.
  CORBA_IDLType_var type_def;
  // Starts as PARAM_IN, the enumerator with value 0.
  CORBA::ParameterMode mode{};
  using _fields =
      idl::Fields<&CORBA_ParameterDescription::name, &CORBA_ParameterDescription::type,
                  &CORBA_ParameterDescription::type_def, &CORBA_ParameterDescription::mode>;
};

// Element order is argument order, so a caller building a request must keep it.
class CORBA_ParDescriptionSeq
    : public idl::Sequence<CORBA_ParDescriptionSeq, CORBA_ParameterDescription> {
 public:
  using Sequence::Sequence;
};

// Gathers all that is needed to call an operation. The nested sequences are held by value, so
// destroying the description releases them too.
struct CORBA_OperationDescription {
  CORBA_String_var name;
  CORBA_String_var id;
  CORBA_String_var defined_in;
  CORBA_String_var version;
  // Takes the place that `type` has in the other descriptions, directly after the shared four.
  CORBA_TypeCode_var result;
  CORBA::OperationMode mode{};
  CORBA_ContextIdSeq contexts;
  CORBA_ParDescriptionSeq parameters;
  // Holds complete descriptions with their TypeCodes, which lets a caller decode a user exception
  // without fetching its ExceptionDef.
  CORBA_ExcDescriptionSeq exceptions;
  using _fields = idl::DescriptionFields<
      CORBA_OperationDescription, &CORBA_OperationDescription::result,
      &CORBA_OperationDescription::mode, &CORBA_OperationDescription::contexts,
      &CORBA_OperationDescription::parameters, &CORBA_OperationDescription::exceptions>;
};

// Has a description as its element, so copying the sequence copies the nested parameters and
// exceptions as well.
class CORBA_OpDescriptionSeq
    : public idl::Sequence<CORBA_OpDescriptionSeq, CORBA_OperationDescription> {
 public:
  using Sequence::Sequence;
};

using CORBA_ExceptionDescription_var = idl::Holder<CORBA_ExceptionDescription>;
using CORBA_ExcDescriptionSeq_var = idl::Holder<CORBA_ExcDescriptionSeq>;
using CORBA_AttributeDescription_var = idl::Holder<CORBA_AttributeDescription>;
using CORBA_AttrDescriptionSeq_var = idl::Holder<CORBA_AttrDescriptionSeq>;
using CORBA_ParameterDescription_var = idl::Holder<CORBA_ParameterDescription>;
using CORBA_ParDescriptionSeq_var = idl::Holder<CORBA_ParDescriptionSeq>;
using CORBA_OperationDescription_var = idl::Holder<CORBA_OperationDescription>;
using CORBA_OpDescriptionSeq_var = idl::Holder<CORBA_OpDescriptionSeq>;

namespace CORBA {

// Each accessor declared here is defined in member_descriptions.cpp. A new description type needs
// its struct, its `_fields`, a declaration here and a definition there.
TAV_DECLARE_TYPECODE(AttributeMode);
TAV_DECLARE_TYPECODE(OperationMode);
TAV_DECLARE_TYPECODE(ParameterMode);
TAV_DECLARE_TYPECODE(ExceptionDescription);
TAV_DECLARE_TYPECODE(ExcDescriptionSeq);
TAV_DECLARE_TYPECODE(AttributeDescription);
TAV_DECLARE_TYPECODE(AttrDescriptionSeq);
TAV_DECLARE_TYPECODE(ParameterDescription);
TAV_DECLARE_TYPECODE(ParDescriptionSeq);
TAV_DECLARE_TYPECODE(OperationDescription);
TAV_DECLARE_TYPECODE(OpDescriptionSeq);

}  // namespace CORBA
