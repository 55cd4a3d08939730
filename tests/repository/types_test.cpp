// What the repository's types say of themselves: their ancestors and their TypeCode constants.

#include <set>

#include "tests/repository/scripted.h"

namespace {

using namespace CORBA;

using Types = ScriptedRepository;

// Writes the type to a buffer and reads it back from the same bytes. The name is compared
// separately, so that a lost name shows even if `equal` were to pass over it.
void expect_round_trip(CORBA_TypeCode* type) {
  CORBA_MarshalOutBuffer out;
  out << type;
  CORBA_MarshalInBuffer in(out.buffer(), out.length());
  CORBA_TypeCode_var read;
  in >> read;
  EXPECT_TRUE(read->equal(type));
  EXPECT_STREQ(read->name(), type->name());
}

struct Interface {
  std::string name;
  const CORBA_TypeInfo* record;
  CORBA_TypeCode* type;
  /// All but IRObject, which every one has.
  std::set<std::string> ancestors;
};

// Takes the ancestors as variadic arguments because braces do not keep the preprocessor from
// splitting at commas: `{"Container", "Contained"}` arrives as two arguments, and __VA_ARGS__ puts
// them together again.
#define INTERFACE(Name, ...) \
  { #Name, CORBA_##Name::_desc(), _tc_##Name, __VA_ARGS__ }

TEST_F(Types, OfInterfacesNarrowToTheirAncestorsWithoutAskingAndToNothingElse) {
  // Each row lists its ancestors in full, indirect ones included, since the check looks a name up
  // in that row alone and does not follow the ancestors' own rows.
  const std::set<std::string> named = {"TypedefDef", "Contained", "IDLType"};
  const std::set<std::string> named_scope = {"TypedefDef", "Contained", "IDLType", "Container"};
  const Interface interfaces[] = {
      INTERFACE(IRObject, {}),
      INTERFACE(IDLType, {}),
      INTERFACE(Contained, {}),
      INTERFACE(Container, {}),
      INTERFACE(PrimitiveDef, {"IDLType"}),
      INTERFACE(StringDef, {"IDLType"}),
      INTERFACE(WstringDef, {"IDLType"}),
      INTERFACE(SequenceDef, {"IDLType"}),
      INTERFACE(ArrayDef, {"IDLType"}),
      INTERFACE(Repository, {"Container"}),
      INTERFACE(ModuleDef, {"Container", "Contained"}),
      INTERFACE(ConstantDef, {"Contained"}),
      INTERFACE(TypedefDef, {"Contained", "IDLType"}),
      INTERFACE(StructDef, named_scope),
      INTERFACE(EstructDef, named),
      INTERFACE(UnionDef, named_scope),
      INTERFACE(EnumDef, named),
      INTERFACE(AliasDef, named),
      INTERFACE(ExceptionDef, {"Contained", "Container"}),
      INTERFACE(AttributeDef, {"Contained"}),
      INTERFACE(OperationDef, {"Contained"}),
      INTERFACE(InterfaceDef, {"Container", "Contained", "IDLType"}),
  };
  // The server denies every question about its type, so a narrow can succeed only by what the
  // client knows already.
  answer(form(false));

  for (const Interface& own : interfaces) {
    SCOPED_TRACE(own.name);
    // One name in three forms: for StructDef these are CORBA::StructDef,
    // IDL:omg.org/CORBA/StructDef:1.0 and CORBA_StructDef.
    EXPECT_EQ(own.record->interface_name(), "CORBA::" + own.name);
    EXPECT_EQ(own.type->kind(), tk_objref);
    EXPECT_EQ(own.type->id(), omg_id(own.name));
    EXPECT_EQ(own.type->name(), "CORBA_" + own.name);
    expect_round_trip(own.type);

    const CORBA_Object_var object =
        probe::orb().string_to_object(wire::to_ior_string(reference(own.name)).c_str());
    for (const Interface& other : interfaces) {
      const bool inherits =
          &other == &own || other.name == "IRObject" || own.ancestors.contains(other.name);
      // Counted anew for each pair, and checked before `_is_a`, so that only requests made by the
      // narrow are in the difference: none for an ancestor, one for anything else.
      const std::size_t earlier = server.received().size();
      EXPECT_EQ(object->_safe_narrow(*other.record) != nullptr, inherits) << other.name;
      EXPECT_EQ(server.received().size() - earlier, inherits ? 0u : 1u) << other.name;
      EXPECT_EQ(object->_is_a(omg_id(other.name).c_str()), inherits) << other.name;
    }
  }
}

TEST_F(Types, OfInterfacesGoIntoAnAnyAndComeOutAsAnAncestor) {
  const auto definition = proxy<CORBA_StructDef>();
  CORBA_Any any;
  any <<= definition.in();
  CORBA_Container_var container;
  EXPECT_TRUE(any >>= container.out());
  EXPECT_TRUE(container->_is_equivalent(definition));

  // No answer is set before this, so the steps above must get by without asking the server.
  // Repository is no ancestor of StructDef, and the answer is now no, so the extraction fails.
  answer(form(false));
  CORBA_Repository_var repository;
  EXPECT_FALSE(any >>= repository.out());

  any <<= Long{7};
  // A plain pointer, which leaves the ownership with `container`. The Any holds a number now, and
  // a failed extraction must leave the pointer as it was.
  CORBA_Container* untouched = container;
  EXPECT_FALSE(any >>= untouched);
  EXPECT_EQ(untouched, container.get());
}

// Takes a _var so that the TypeCodes returned by content_type and member_type are released after
// use. Sequences nest in brackets, so one of StructMember gives `[StructMember]`.
std::string name_of(const CORBA_TypeCode_var& type) {
  if (type->kind() == tk_sequence) return "[" + name_of(type->content_type()) + "]";
  if (type->kind() == tk_string) return "string";
  if (type->kind() == tk_any) return "any";
  if (type->kind() == tk_TypeCode) return "TypeCode";
  const std::string id = type->id();
  // Cuts off the prefix of 18 characters and the version after the last colon:
  // IDL:omg.org/CORBA/Contained/Description:1.0 gives Contained/Description. The id must begin
  // with that prefix, because only its length is used.
  const std::size_t start = std::string_view("IDL:omg.org/CORBA/").size();
  return id.substr(start, id.rfind(':') - start);
}

/// What an alias stands for, or the members of anything else.
std::string content_of(CORBA_TypeCode* type) {
  // The named sequences are aliases too, so StructMemberSeq yields `[StructMember]` here and not a
  // list of members.
  if (type->kind() == tk_alias) return name_of(type->content_type());
  std::string members;
  for (ULong i = 0; i < type->member_count(); ++i) {
    members += (i > 0 ? " " : "") + std::string(type->member_name(i));
    // Only a struct's members get a type after the name. An enumeration has names alone, as in
    // `OP_NORMAL OP_ONEWAY`.
    if (type->kind() == tk_struct) members += ":" + name_of(type->member_type(i));
  }
  return members;
}

// `path` is the part of the id between the prefix and the version; `name` is what the TypeCode
// calls itself, which can differ.
struct DataType {
  CORBA_TypeCode* type;
  std::string path;
  std::string name;
  std::string content;
};

// The three macros differ in the expected name: CORBA_StructMember for plain data,
// CORBA::AttributeMode for enumerations, and for a nested type the bare Description, whose scope
// shows only in the path.
#define DATA_TYPE(Name, content) \
  { _tc_##Name, #Name, "CORBA_" #Name, content }
#define ENUMERATION(Name, content) \
  { _tc_##Name, #Name, "CORBA::" #Name, content }
#define NESTED(Scope, Name, content) \
  { CORBA_##Scope::_tc_##Name, #Scope "/" #Name, #Name, content }

TEST_F(Types, OfDataHaveConstantsWithTheirIdsNamesAndMembers) {
  // The members that the descriptions of definitions begin with. ParameterDescription does not,
  // and so spells out its own.
  const std::string heading =
      "name:Identifier id:RepositoryId defined_in:RepositoryId version:VersionSpec";
  const DataType types[] = {
      DATA_TYPE(Identifier, "string"),
      DATA_TYPE(ScopedName, "string"),
      DATA_TYPE(RepositoryId, "string"),
      DATA_TYPE(VersionSpec, "string"),
      DATA_TYPE(ContextIdentifier, "Identifier"),

      ENUMERATION(DefinitionKind,
                  "dk_none dk_all dk_Attribute dk_Constant dk_Exception dk_Interface dk_Module "
                  "dk_Operation dk_Typedef dk_Alias dk_Struct dk_Union dk_Enum dk_Primitive "
                  "dk_String dk_Sequence dk_Array dk_Repository dk_Wstring dk_Fixed"),
      ENUMERATION(PrimitiveKind,
                  "pk_null pk_void pk_short pk_long pk_ushort pk_ulong pk_float pk_double "
                  "pk_boolean pk_char pk_octet pk_any pk_TypeCode pk_Principal pk_string pk_objref "
                  "pk_longlong pk_ulonglong pk_longdouble pk_wchar pk_wstring"),
      ENUMERATION(AttributeMode, "ATTR_NORMAL ATTR_READONLY"),
      ENUMERATION(OperationMode, "OP_NORMAL OP_ONEWAY"),
      ENUMERATION(ParameterMode, "PARAM_IN PARAM_OUT PARAM_INOUT"),

      DATA_TYPE(StructMember, "name:Identifier type:TypeCode type_def:IDLType"),
      DATA_TYPE(UnionMember, "name:Identifier label:any type:TypeCode type_def:IDLType"),
      DATA_TYPE(ModuleDescription, heading),
      DATA_TYPE(ConstantDescription, heading + " type:TypeCode value:any"),
      DATA_TYPE(TypeDescription, heading + " type:TypeCode"),
      DATA_TYPE(ExceptionDescription, heading + " type:TypeCode"),
      DATA_TYPE(AttributeDescription, heading + " type:TypeCode mode:AttributeMode"),
      DATA_TYPE(ParameterDescription,
                "name:Identifier type:TypeCode type_def:IDLType mode:ParameterMode"),
      DATA_TYPE(OperationDescription,
                heading + " result:TypeCode mode:OperationMode contexts:ContextIdSeq"
                          " parameters:ParDescriptionSeq exceptions:ExcDescriptionSeq"),
      DATA_TYPE(InterfaceDescription, heading + " base_interfaces:RepositoryIdSeq"),

      DATA_TYPE(StructMemberSeq, "[StructMember]"),
      DATA_TYPE(UnionMemberSeq, "[UnionMember]"),
      DATA_TYPE(EnumMemberSeq, "[Identifier]"),
      DATA_TYPE(ContextIdSeq, "[ContextIdentifier]"),
      DATA_TYPE(RepositoryIdSeq, "[RepositoryId]"),
      DATA_TYPE(ParDescriptionSeq, "[ParameterDescription]"),
      DATA_TYPE(ExcDescriptionSeq, "[ExceptionDescription]"),
      DATA_TYPE(OpDescriptionSeq, "[OperationDescription]"),
      DATA_TYPE(AttrDescriptionSeq, "[AttributeDescription]"),
      DATA_TYPE(ContainedSeq, "[Contained]"),
      DATA_TYPE(ExceptionDefSeq, "[ExceptionDef]"),
      DATA_TYPE(InterfaceDefSeq, "[InterfaceDef]"),

      NESTED(Contained, Description, "kind:DefinitionKind value:any"),
      NESTED(Container, Description, "contained_object:Contained kind:DefinitionKind value:any"),
      NESTED(Container, DescriptionSeq, "[Container/Description]"),
      NESTED(InterfaceDef, FullInterfaceDescription,
             heading + " operations:OpDescriptionSeq attributes:AttrDescriptionSeq"
                       " base_interfaces:RepositoryIdSeq type:TypeCode"),
  };
  for (const DataType& each : types) {
    SCOPED_TRACE(each.path);
    EXPECT_EQ(each.type->id(), omg_id(each.path));
    EXPECT_EQ(each.type->name(), each.name);
    EXPECT_EQ(content_of(each.type), each.content);
    expect_round_trip(each.type);
  }
}

// Uses one TypeCode for both directions. If the extraction fails, the expectation records it and
// the caller still gets a default-made value.
template <class Description>
Description through_an_any(CORBA_TypeCode* type, const Description& value) {
  CORBA_Any any;
  idl::insert(any, type, value);
  Description extracted;
  EXPECT_TRUE(idl::extract(any, type, extracted));
  return extracted;
}

// These four are never a result of their own: they come inside the Any of `describe`.
TEST_F(Types, OfDescriptionsFitTheirConstantsInsideAnAny) {
  // The strings come in the order of the heading: name, id, defined_in, version.
  CORBA_ConstantDescription constant{"N", "id", "outer", "1.0", _tc_long, {}};
  constant.value <<= Long{7};
  CORBA_InterfaceDescription derived{"I", "id", "outer", "1.0", {}};
  derived.base_interfaces.append("base");
  const CORBA_ModuleDescription scope{"M", "id", "outer", "2.0"};
  const CORBA_TypeDescription alias{"T", "id", "outer", "1.0", _tc_ScopedName};

  Long value = 0;
  // The result is a temporary that lasts to the end of the statement, which is long enough to copy
  // the number out of its Any.
  EXPECT_TRUE(through_an_any(_tc_ConstantDescription, constant).value >>= value);
  EXPECT_EQ(value, 7);
  const auto extracted = through_an_any(_tc_InterfaceDescription, derived);
  EXPECT_STREQ(extracted.base_interfaces[0], "base");
  EXPECT_EQ(compare(through_an_any(_tc_ModuleDescription, scope).version, "2.0"), 0);
  EXPECT_TRUE(through_an_any(_tc_TypeDescription, alias).type->equal(_tc_ScopedName));
}

}  // namespace
