// The values in which the repository describes its definitions. `defined_in` is the repository id
// of the enclosing definition.
#pragma once

#include "orblib/CORBA/src/any/any.h"
#include "orblib/CORBA/src/basic/fields.h"
#include "orblib/CORBA/src/repository/names.h"
#include "orblib/CORBA/src/typecode/ir_object.h"

namespace idl {

/// The fields of a description `T`: the four that identify a definition, then `More`.
template <class T, auto... More>
using DescriptionFields = Fields<&T::name, &T::id, &T::defined_in, &T::version, More...>;

/// The TypeCode constant of such a description.
CORBA_TypeCode* description_type(const char* id, const char* name,
                                 std::initializer_list<MemberType> more = {});

}  // namespace idl

// A module has nothing to tell beyond its identity, so the shared four fields are the whole value.
struct CORBA_ModuleDescription {
  CORBA_String_var name;
  CORBA_String_var id;
  CORBA_String_var defined_in;
  CORBA_String_var version;
  using _fields = idl::DescriptionFields<CORBA_ModuleDescription>;
};

// The `_fields` list repeats the declaration order, and the TypeCode in descriptions.cpp follows
// it too. A new field needs the same position in all three places.
struct CORBA_ConstantDescription {
  CORBA_String_var name;
  CORBA_String_var id;
  CORBA_String_var defined_in;
  CORBA_String_var version;
  CORBA_TypeCode_var type;
  // Holds the constant together with its own TypeCode, so it can be decoded without consulting
  // `type`.
  CORBA_Any value;
  using _fields =
      idl::DescriptionFields<CORBA_ConstantDescription, &CORBA_ConstantDescription::type,
                             &CORBA_ConstantDescription::value>;
};

// One struct serves several kinds of definition, among them structs, unions, enums and aliases.
// The TypeCode in `type` tells them apart, as does `kind` in CORBA_Container::Description.
struct CORBA_TypeDescription {
  CORBA_String_var name;
  CORBA_String_var id;
  CORBA_String_var defined_in;
  CORBA_String_var version;
  CORBA_TypeCode_var type;
  using _fields = idl::DescriptionFields<CORBA_TypeDescription, &CORBA_TypeDescription::type>;
};

struct CORBA_InterfaceDescription {
  CORBA_String_var name;
  CORBA_String_var id;
  CORBA_String_var defined_in;
  CORBA_String_var version;
  // These are repository ids, not object references. To get from one to the base's definition, a
  // caller passes it to the repository's lookup_id.
  CORBA_RepositoryIdSeq base_interfaces;
  using _fields = idl::DescriptionFields<CORBA_InterfaceDescription,
                                         &CORBA_InterfaceDescription::base_interfaces>;
};

using CORBA_ModuleDescription_var = idl::Holder<CORBA_ModuleDescription>;
using CORBA_ConstantDescription_var = idl::Holder<CORBA_ConstantDescription>;
using CORBA_TypeDescription_var = idl::Holder<CORBA_TypeDescription>;
using CORBA_InterfaceDescription_var = idl::Holder<CORBA_InterfaceDescription>;

namespace CORBA {

// Each TypeCode declared here is defined in descriptions.cpp through description_type, whose first
// four members mirror DescriptionFields.
TAV_DECLARE_TYPECODE(ModuleDescription);
TAV_DECLARE_TYPECODE(ConstantDescription);
TAV_DECLARE_TYPECODE(TypeDescription);
TAV_DECLARE_TYPECODE(InterfaceDescription);

}  // namespace CORBA
