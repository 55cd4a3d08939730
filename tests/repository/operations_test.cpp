// Every operation of every repository interface: the name sent, the arguments and the result.

#include <tuple>

#include "orblib/base/src/process/scope.h"
#include "tests/repository/scripted.h"

namespace {

using namespace CORBA;

// Drives each repository proxy through a scripted server and checks both directions of the call. A
// test names an operation, its arguments, the request body and the reply; send() makes the call
// and checks the request, and operation() writes the decoded result out again and compares it with
// the reply. Attributes go through their getter first and then through their setter, which must
// send the same bytes back. The order here has to be the host's, because requests and rewritten
// results are both compared with bytes laid out in it.
constexpr wire::Order kHostOrder = wire::Order::little;

// A Form is a function that writes values, so running it into a fresh Writer gives its bytes,
// aligned from offset zero as in a message body.
test::Bytes bytes_of(const Form& value) {
  wire::Writer out(kHostOrder);
  value(out);
  return out.bytes();
}

// The Parameters are deduced from the member pointer alone. std::type_identity_t keeps the tuple
// out of deduction, which is what lets the tests pass arguments as plain braces.
class Operations : public ScriptedRepository {
 protected:
  /// Makes one call, which must send `sent` and nothing else. Its result, written again, must be
  /// the `results` that the server gave.
  template <class Interface, class Result, class... Parameters>
  idl::Received<Result> operation(const std::string& name, Result (Interface::*call)(Parameters...),
                                  std::type_identity_t<std::tuple<Parameters...>> arguments,
                                  const Form& sent, const Form& results) {
    // Names interface and operation in any failure below, since one test makes many calls.
    SCOPED_TRACE(Interface::_desc()->interface_name() + (" " + name));
    // Received takes over what the proxy returned, so the result is freed even if a later check
    // fails.
    idl::Received<Result> result{send(name, call, arguments, sent, results)};
    // Writing the result again checks every field at once: one that was lost, or read in the wrong
    // order, changes the bytes.
    CORBA_MarshalOutBuffer again;
    again << result.value;
    const auto* const first = reinterpret_cast<const std::uint8_t*>(again.buffer());
    EXPECT_EQ(test::Bytes(first, first + again.length()), bytes_of(results));
    return result;
  }

  // For operations without a result: the server answers with an empty body, and there is nothing
  // to write again.
  template <class Interface, class... Parameters>
  void operation(const std::string& name, void (Interface::*call)(Parameters...),
                 std::type_identity_t<std::tuple<Parameters...>> arguments, const Form& sent) {
    SCOPED_TRACE(Interface::_desc()->interface_name() + (" " + name));
    send(name, call, arguments, sent, form());
  }

  // Hands the result back so that a test can also compare it with an enumerator, or pass it on to
  // the setter.
  template <class Interface, class Value>
  idl::Received<Value> read_only(const std::string& name, Value (Interface::*get)(),
                                 const Form& value) {
    return operation("_get_" + name, get, {}, form(), value);
  }

  /// Sets the attribute to what its getter gave.
  template <class Interface, class Value, class Parameter>
  void attribute(const std::string& name, Value (Interface::*get)(),
                 void (Interface::*set)(Parameter), const Form& value) {
    // One Form serves as the getter's reply and the setter's request. The value stays owned by got
    // while the setter uses it, so got must live to the end of the function.
    const auto got = read_only(name, get, value);
    operation("_set_" + name, set, {static_cast<Parameter>(got.value)}, value);
  }

  Form ref(const std::string& name) const { return form(reference(name)); }

  // Proxies that stand in wherever an operation wants a type or an entry. They are encoded as
  // ref("IDLType") and ref("Contained").
  const CORBA_IDLType_var type = proxy<CORBA_IDLType>();
  const CORBA_Contained_var entry = proxy<CORBA_Contained>();
  // A sequence of one member: its name, its type code and the reference to its type definition. It
  // must match the fields built in ThatFillAContainer.
  const Form struct_members = form(1, "x", kLongType, ref("IDLType"));
  // One union member: name, label, type code, and a nil type definition, which is what an empty
  // reference is written as.
  const Form union_members = form(1, "u", kAnyOfSeven, kShortType, kNil);
  // One parameter whose last number, 2, is its mode: PARAM_INOUT.
  const Form parameters = form(1, "p", kLongType, ref("IDLType"), 2);
  // The id, name and version that open the request of every create operation.
  const Form identity = form("id", "name", "1.0");

 private:
  // Makes the call and checks the request it caused. The result is returned untouched, so this one
  // function serves operations with and without a result.
  template <class Interface, class Result, class... Parameters>
  Result send(const std::string& name, Result (Interface::*call)(Parameters...),
              const std::tuple<Parameters...>& arguments, const Form& sent, const Form& results) {
    answer(results, kHostOrder);
    // The server's log grows through the whole test, so the check counts from its length before
    // this call.
    const std::size_t earlier = server.received().size();
    // Runs when send() is left, after the call has been made. A plain statement after the call
    // would need the result in a variable, which a void operation cannot give.
    const base::ScopeExit check_request([&] {
      auto requests = server.received();
      // Leaves only this lambda when it fails, which keeps back() from being used on an empty log.
      // It also requires that making the proxy sends no request.
      ASSERT_EQ(requests.size(), earlier + 1);
      wire::Message& request = requests.back();
      EXPECT_EQ(request.operation, name);
      EXPECT_EQ(request.body.raw(request.body.left()), bytes_of(sent));
    });
    const auto target = proxy<Interface>();
    // Unpacks the tuple into the parameters of the member function. The elements are const here,
    // so the call cannot change them.
    return std::apply([&](auto&... each) { return (target.get()->*call)(each...); }, arguments);
  }
};

// Both accessors of an attribute have its name.
#define ATTRIBUTE(Interface, name, value) \
  attribute(#name, &Interface::name, &Interface::name, value)
// A getter and a setter share one name, so &Interface::name is an overload set; the parameter type
// of read_only, which takes no arguments, selects the getter.
#define READ_ONLY(Interface, name, value) read_only(#name, &Interface::name, value)
// The arguments come in braces, whose commas the preprocessor treats as separators. __VA_ARGS__
// puts the pieces together again.
#define OPERATION(Interface, name, ...) operation(#name, &Interface::name, __VA_ARGS__)

TEST_F(Operations, OfTheRootsAndOfTypesWithoutAName) {
  // 19 is the last definition kind. The results half of these enumerations matters too: the named
  // constant ties the number on the wire to the enumerator.
  EXPECT_EQ(READ_ONLY(CORBA_IRObject, def_kind, form(19)).value, dk_Fixed);
  OPERATION(CORBA_IRObject, destroy, {}, form());
  ATTRIBUTE(CORBA_IRObject, comment, form(""));
  READ_ONLY(CORBA_IDLType, type, kLongType);

  EXPECT_EQ(READ_ONLY(CORBA_PrimitiveDef, kind, form(20)).value, pk_wstring);
  ATTRIBUTE(CORBA_StringDef, bound, form(5));
  ATTRIBUTE(CORBA_WstringDef, bound, form(6));
  ATTRIBUTE(CORBA_SequenceDef, bound, form(7));
  ATTRIBUTE(CORBA_SequenceDef, element_type_def, ref("StringDef"));
  READ_ONLY(CORBA_SequenceDef, element_type, kShortType);
  ATTRIBUTE(CORBA_ArrayDef, length, form(8));
  // A nil reference has to survive the trip in both directions: read as nil, then sent as nil by
  // the setter.
  ATTRIBUTE(CORBA_ArrayDef, element_type_def, kNil);
  READ_ONLY(CORBA_ArrayDef, element_type, kShortType);
}

TEST_F(Operations, OfContained) {
  const auto container = proxy<CORBA_Container>();

  ATTRIBUTE(CORBA_Contained, id, form("IDL:A/B:1.0"));
  ATTRIBUTE(CORBA_Contained, name, form("B"));
  ATTRIBUTE(CORBA_Contained, version, form("1.0"));
  READ_ONLY(CORBA_Contained, defined_in, ref("ModuleDef"));
  READ_ONLY(CORBA_Contained, absolute_name, form("::A::B"));
  READ_ONLY(CORBA_Contained, containing_repository, ref("Repository"));
  // The reply is a kind followed by an Any, and the kind, 3, is the number of dk_Constant.
  OPERATION(CORBA_Contained, describe, {}, form(), form(3, kAnyOfSeven));
  OPERATION(CORBA_Contained, move, {container, "n", "2.0"}, form(ref("Container"), "n", "2.0"));
  // A null object argument is allowed here and travels as a nil reference.
  OPERATION(CORBA_Contained, visit, {nullptr}, kNil);
}

TEST_F(Operations, ThatSearchAContainer) {
  const Form found = form(2, ref("EnumDef"), ref("ConstantDef"));

  OPERATION(CORBA_Container, lookup, {"A::B"}, form("A::B"), ref("AliasDef"));
  // dk_all goes out as 1, and the boolean follows as a single octet. The empty reply must give an
  // empty sequence and not a null one.
  OPERATION(CORBA_Container, contents, {dk_all, false}, form(1, false), form(0));
  // dk_Enum is 12 on the wire. The reply lists two references, and writing them again shows that
  // their order and type ids are kept.
  OPERATION(CORBA_Container, lookup_name, {"B", 2, dk_Enum, true}, form("B", 2, 12, true), found);
  // The limit is signed, so -1 is sent as it stands. Each description in the reply is a reference,
  // a kind and an Any.
  OPERATION(CORBA_Container, describe_contents, {dk_Constant, true, -1}, form(3, true, -1),
            form(1, ref("ConstantDef"), 3, kAnyOfSeven));
  OPERATION(CORBA_Container, private_lookup, {"B", 2, dk_Enum, true, 9}, form("B", 2, 12, true, 9),
            found);
  OPERATION(CORBA_Container, traverse, {entry}, ref("Contained"));
}

// The sequences built first are the values behind struct_members, union_members and the other
// forms used below. Each call therefore checks that a value made by hand is encoded just like the
// bytes spelled out for it.
TEST_F(Operations, ThatFillAContainer) {
  CORBA_Any seven;
  seven <<= Long{7};
  CORBA_StructMemberSeq fields;
  fields.append(CORBA_StructMember{"x", _tc_long, type});
  CORBA_UnionMemberSeq cases;
  // The empty braces leave the type definition nil, which is where the kNil in union_members comes
  // from.
  cases.append(CORBA_UnionMember{"u", seven, _tc_short, {}});
  CORBA_EnumMemberSeq colours;
  colours.append("red");
  CORBA_InterfaceDefSeq bases;
  bases.append(proxy<CORBA_InterfaceDef>());

  OPERATION(CORBA_Container, create_module, {"id", "name", "1.0"}, identity, ref("ModuleDef"));
  OPERATION(CORBA_Container, create_constant, {"id", "name", "1.0", type, seven},
            form(identity, ref("IDLType"), kAnyOfSeven), ref("ConstantDef"));
  OPERATION(CORBA_Container, create_struct, {"id", "name", "1.0", fields},
            form(identity, struct_members), ref("StructDef"));
  // The null base is written as nil between the identity and the members, so its place in the
  // request is checked too.
  OPERATION(CORBA_Container, create_estruct, {"id", "name", "1.0", nullptr, fields},
            form(identity, kNil, struct_members), ref("EstructDef"));
  OPERATION(CORBA_Container, create_union, {"id", "name", "1.0", type, cases},
            form(identity, ref("IDLType"), union_members), ref("UnionDef"));
  OPERATION(CORBA_Container, create_enum, {"id", "name", "1.0", colours}, form(identity, 1, "red"),
            ref("EnumDef"));
  OPERATION(CORBA_Container, create_alias, {"id", "name", "1.0", type},
            form(identity, ref("IDLType")), ref("AliasDef"));
  OPERATION(CORBA_Container, create_exception, {"id", "name", "1.0", fields},
            form(identity, struct_members), ref("ExceptionDef"));
  OPERATION(CORBA_Container, create_interface, {"id", "name", "1.0", bases},
            form(identity, 1, ref("InterfaceDef")), ref("InterfaceDef"));
  OPERATION(CORBA_Container, forward_declare_interface, {"id", "name", "1.0"}, identity,
            ref("InterfaceDef"));
  OPERATION(CORBA_Container, private_add_name, {entry}, ref("Contained"));
  OPERATION(CORBA_Container, private_remove_name, {entry}, ref("Contained"));
}

TEST_F(Operations, OfTheRepository) {
  OPERATION(CORBA_Repository, lookup_id, {"id"}, form("id"), kNil);
  OPERATION(CORBA_Repository, get_primitive, {pk_objref}, form(15), ref("PrimitiveDef"));
  // An enumerator is not checked on its way out: 99 is sent unchanged and it is left to the server
  // to answer with nil. Numbers in replies are checked.
  OPERATION(CORBA_Repository, get_primitive, {PrimitiveKind{99}}, form(99), kNil);
  OPERATION(CORBA_Repository, create_string, {4}, form(4), ref("StringDef"));
  OPERATION(CORBA_Repository, create_wstring, {5}, form(5), ref("WstringDef"));
  OPERATION(CORBA_Repository, create_sequence, {0, type}, form(0, ref("IDLType")),
            ref("SequenceDef"));
  OPERATION(CORBA_Repository, create_array, {3, type}, form(3, ref("IDLType")), ref("ArrayDef"));
  OPERATION(CORBA_Repository, private_add_id, {entry}, ref("Contained"));
  OPERATION(CORBA_Repository, private_remove_id, {entry}, ref("Contained"));
}

// Where a definition has both a type code and a type definition, the first is read only and the
// second can be set.
TEST_F(Operations, OfConstantsAndNamedTypes) {
  READ_ONLY(CORBA_ConstantDef, type, kLongType);
  ATTRIBUTE(CORBA_ConstantDef, type_def, ref("PrimitiveDef"));
  ATTRIBUTE(CORBA_ConstantDef, value, kAnyOfSeven);
  ATTRIBUTE(CORBA_StructDef, members, struct_members);
  ATTRIBUTE(CORBA_EstructDef, base_def, ref("EstructDef"));
  READ_ONLY(CORBA_EstructDef, base, kShortType);
  ATTRIBUTE(CORBA_EstructDef, members, struct_members);
  READ_ONLY(CORBA_UnionDef, discriminator_type, kLongType);
  ATTRIBUTE(CORBA_UnionDef, discriminator_type_def, ref("EnumDef"));
  ATTRIBUTE(CORBA_UnionDef, members, union_members);
  ATTRIBUTE(CORBA_EnumDef, members, form(2, "red", "green"));
  ATTRIBUTE(CORBA_AliasDef, original_type_def, ref("StructDef"));
}

TEST_F(Operations, OfTheMembersOfAnInterface) {
  READ_ONLY(CORBA_ExceptionDef, type, kLongType);
  ATTRIBUTE(CORBA_ExceptionDef, members, struct_members);
  READ_ONLY(CORBA_AttributeDef, type, kLongType);
  ATTRIBUTE(CORBA_AttributeDef, type_def, ref("InterfaceDef"));
  ATTRIBUTE(CORBA_AttributeDef, mode, form(1));
  READ_ONLY(CORBA_OperationDef, result, kShortType);
  ATTRIBUTE(CORBA_OperationDef, result_def, ref("UnionDef"));
  // Decodes the parameter list from the getter and sends it back through the setter, including the
  // mode of 2.
  ATTRIBUTE(CORBA_OperationDef, params, parameters);
  ATTRIBUTE(CORBA_OperationDef, mode, form(1));
  ATTRIBUTE(CORBA_OperationDef, contexts, form(1, "user*"));
  ATTRIBUTE(CORBA_OperationDef, exceptions, form(1, ref("ExceptionDef")));
}

TEST_F(Operations, OfAnInterface) {
  CORBA_ParDescriptionSeq params;
  params.append(CORBA_ParameterDescription{"p", _tc_long, type, PARAM_INOUT});
  // An empty sequence, which create_operation must send as a count of 0 between the parameters and
  // the contexts.
  const CORBA_ExceptionDefSeq no_exceptions;
  CORBA_ContextIdSeq contexts;
  contexts.append("user");

  ATTRIBUTE(CORBA_InterfaceDef, base_interfaces, form(1, ref("InterfaceDef")));
  READ_ONLY(CORBA_InterfaceDef, forward_declared, form(true));
  OPERATION(CORBA_InterfaceDef, is_a, {"id"}, form("id"), form(true));
  // After the four strings come two empty sequences, for operations and attributes, then one base
  // and the interface's type code.
  OPERATION(CORBA_InterfaceDef, describe_interface, {}, form(),
            form("name", "id", "outer", "1.0", 0, 0, 1, "base", kLongType));
  OPERATION(CORBA_InterfaceDef, create_attribute, {"id", "name", "1.0", type, ATTR_READONLY},
            form(identity, ref("IDLType"), 1), ref("AttributeDef"));
  // A null result type is sent as nil, OP_ONEWAY as 1, and the single parameter exactly as in the
  // parameters form.
  OPERATION(CORBA_InterfaceDef, create_operation,
            {"id", "name", "1.0", nullptr, OP_ONEWAY, params, no_exceptions, contexts},
            form(identity, kNil, 1, parameters, 0, 1, "user"), ref("OperationDef"));
}

}  // namespace
