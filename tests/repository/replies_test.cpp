// Long, faulty and refusing replies. The sanitizers' leak check sees to the results half read.

#include "tests/repository/scripted.h"

namespace {

using Replies = ScriptedRepository;

// Feeds the repository proxies with replies that are long, cut short, out of range or refusals,
// and checks the value or the exception that comes out. A full interface description is the main
// sample: it is read field by field, then cut at every byte. The rest cover enumerators, repeated
// attempts after TRANSIENT, and the interface request. This helper writes the four strings that
// open each description: name, id, enclosing id and version.
Form heading(const std::string& name) { return form(name, "IDL:" + name, "IDL:outer", "1.2"); }

// An operation holds its result type, mode, contexts, parameters and exceptions, in that order; an
// attribute holds its type and mode. Then come two base ids and the type code of the interface
// itself.
const Form kFullDescription =
    form(heading("Account"),
         form(1, heading("pay"), kShortType, 1, form(1, "user"), form(1, "sum", kLongType, kNil, 2),
              form(1, heading("Broke"), kShortType)),
         form(1, heading("balance"), kLongType, 1), form(2, "IDL:A", "IDL:B"), kShortType);

TEST_F(Replies, FillEveryFieldOfAFullDescription) {
  answer(kFullDescription);
  const CORBA_InterfaceDef::FullInterfaceDescription_var full =
      proxy<CORBA_InterfaceDef>()->describe_interface();

  EXPECT_STREQ(full->name, "Account");
  EXPECT_STREQ(full->id, "IDL:Account");
  EXPECT_STREQ(full->defined_in, "IDL:outer");
  EXPECT_STREQ(full->version, "1.2");
  // Each nested sequence has an entry, so a field read out of order shows up as a wrong name or
  // kind.
  const CORBA_OperationDescription& pay = full->operations[0];
  EXPECT_STREQ(pay.name, "pay");
  EXPECT_EQ(pay.result->kind(), CORBA::tk_short);
  EXPECT_EQ(pay.mode, CORBA::OP_ONEWAY);
  EXPECT_STREQ(pay.contexts[0], "user");
  EXPECT_STREQ(pay.parameters[0].name, "sum");
  EXPECT_EQ(pay.parameters[0].type->kind(), CORBA::tk_long);
  EXPECT_EQ(pay.parameters[0].mode, CORBA::PARAM_INOUT);
  EXPECT_STREQ(pay.exceptions[0].id, "IDL:Broke");
  EXPECT_STREQ(full->attributes[0].name, "balance");
  EXPECT_EQ(full->attributes[0].mode, CORBA::ATTR_READONLY);
  EXPECT_STREQ(full->base_interfaces[1], "IDL:B");
  EXPECT_EQ(full->type->kind(), CORBA::tk_short);
}

TEST_F(Replies, CutShortAnywhereRaiseMarshalAndSpareTheHeldTypeCode) {
  wire::Writer whole(wire::Order::little);
  kFullDescription(whole);
  const auto definition = proxy<CORBA_InterfaceDef>();
  CORBA_InterfaceDef::FullInterfaceDescription held;
  // A type code that is in place before any reading starts. It is the last field of the
  // description, so a failed read must not have replaced or dropped it.
  held.type = new CORBA_TypeCode("IDL:Held:1.0", "Held", false);

  // Tries every length from zero to one byte short of the whole. The whole itself is left out,
  // because it would be read without an exception.
  for (auto end = whole.bytes().begin(); end != whole.bytes().end(); ++end) {
    const test::Bytes part(whole.bytes().begin(), end);
    SCOPED_TRACE(part.size());
    // The bytes were laid out in little-endian order, so the reply must be marked the same way.
    // The lambda keeps its own copy of them.
    answer([part](wire::Writer& out) { out.raw(part); }, wire::Order::little);
    EXPECT_THROW(definition->describe_interface(), CORBA_MARSHAL);

    CORBA_MarshalInBuffer in(part.data(), static_cast<CORBA::ULong>(part.size()));
    // Reads the same bytes into an existing value, a path that the proxy call, which returns a new
    // description, does not show.
    EXPECT_THROW(in >> held, CORBA_MARSHAL);
    ASSERT_STREQ(held.type->name(), "Held");
  }
}

TEST_F(Replies, WithANumberPastTheLastEnumeratorRaiseBadParam) {
  // Most numbers are one past the last valid one: 20 after dk_Fixed, 21 after pk_wstring, 2 after
  // the read-only and oneway modes, 3 after inout. The -1 checks the other end, and the later rows
  // put the bad number inside a structure or sequence.
  const std::pair<Form, std::function<void()>> cases[] = {
      {form(20), [&] { proxy<CORBA_IRObject>()->def_kind(); }},
      {form(21), [&] { proxy<CORBA_PrimitiveDef>()->kind(); }},
      {form(2), [&] { proxy<CORBA_AttributeDef>()->mode(); }},
      {form(2), [&] { proxy<CORBA_OperationDef>()->mode(); }},
      {form(-1), [&] { proxy<CORBA_OperationDef>()->mode(); }},
      {form(1, "p", kLongType, reference("IDLType"), 3),
       [&] { proxy<CORBA_OperationDef>()->params(); }},
      {form(20, kAnyOfSeven), [&] { proxy<CORBA_Contained>()->describe(); }},
      {form(1, reference("Contained"), 20, kAnyOfSeven),
       [&] { proxy<CORBA_Container>()->describe_contents(CORBA::dk_all, false, -1); }},
  };
  for (const auto& [results, call] : cases) {
    answer(results);
    EXPECT_THROW(call(), CORBA_BAD_PARAM) << server.received().back().operation;
  }
}

TEST_F(Replies, OfTransientAreRepeatedWithinTheBound) {
  raise("TRANSIENT");
  EXPECT_THROW(proxy<CORBA_Repository>()->lookup_id("id"), CORBA_TRANSIENT);
  // The server refuses every time, so the count is the total number of attempts, the first
  // included. Only then does the exception reach the caller.
  EXPECT_EQ(server.received().size(), static_cast<std::size_t>(idl::kMaxAttempts));
}

TEST_F(Replies, ToTheInterfaceRequestGiveADefinitionOrNil) {
  const auto object = proxy<CORBA_IRObject>();

  answer(form(reference("InterfaceDef")));
  const CORBA_InterfaceDef_var definition = object->_get_interface();
  EXPECT_FALSE(CORBA::is_nil(definition));
  // Stops the test before the first entry is used if nothing arrived, and shows that one request
  // is enough.
  ASSERT_EQ(server.received().size(), 1u);
  EXPECT_EQ(server.received()[0].operation, "_interface");
  EXPECT_EQ(server.received()[0].body.left(), 0u);

  // A nil reference and a reply with no body at all both count as having no definition.
  for (const Form& results : {kNil, form()}) {
    answer(results);
    EXPECT_EQ(object->_get_interface(), nullptr);
  }
  // The proxy turns this refusal into nil as well, so a caller has to test for null and not wait
  // for an exception.
  raise("INTF_REPOS");
  EXPECT_EQ(object->_get_interface(), nullptr);
}

}  // namespace
