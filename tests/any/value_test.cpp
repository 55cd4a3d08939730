#include <map>
#include <sstream>

#include "tests/any/values.h"

namespace samples {
namespace {

using Values = WithOrb;

Bytes value_bytes(const Any& any) {
  MarshalOutBuffer out;
  any.write_value(out);
  return test::bytes_of(out.buffer(), out.length());
}

std::string printed_value(const Any& any) {
  return printed(any).substr(("TypeCode: \n" + printed(Type(any.type()))).size());
}

TEST_F(Values, EveryKindIsReadInEitherOrderAndWrittenInTheHosts) {
  for (const Value& value : values_of_every_kind()) {
    SCOPED_TRACE(value.what);
    const Any big = value.read(Order::big);
    const Any little = value.read(Order::little);
    EXPECT_EQ(value_bytes(Any(big)), written(value.bytes));
    EXPECT_EQ(compare(big, little), 0);
    EXPECT_EQ(hash(big), hash(little));
  }
}

TEST_F(Values, AValueIsAlignedWhereItLands) {
  for (const Value& value : values_of_every_kind()) {
    MarshalOutBuffer out;
    value.read().write_value(out << 'x');
    EXPECT_EQ(test::bytes_of(out.buffer(), out.length()),
              written([&](Writer& expected) { value.bytes(expected.u8('x')); }))
        << value.what;
  }
}

TEST_F(Values, EveryKindReadsBackFromTheTextForm) {
  for (const char* flat : {"0", "1"}) {
    start_orb({"-ORBbackdii", flat});
    for (const Value& value : values_of_every_kind()) {
      SCOPED_TRACE(value.what);
      std::stringstream text;
      text << value.read();
      Any_var read;
      text >> read;
      EXPECT_EQ(compare(*read, value.read()), 0);
    }
  }
}

TEST_F(Values, ABlockIsReadInTheFormOfTypesThatItWasMadeIn) {
  const Type type = structure({{"t", _tc_TypeCode}, {"a", _tc_any}});
  const auto bytes_in = [](bool flat) -> Part {
    const Part list = flat ? Part([](Writer& out) { out.u32(tk_sequence).u32(tk_long).u32(0); })
                           : list_of(kind(tk_long));
    return [list](Writer& out) {
      list(out);
      list(out);
      out.u32(1).u32(7);
    };
  };
  for (const char* made_in : {"0", "1"}) {
    start_orb({"-ORBbackdii", made_in});
    const Any made = Value{"", type, bytes_in(*made_in == '1')}.read();
    const Any copy = made;
    const std::string shown = printed_value(made);
    for (const char* written_in : {"0", "1"}) {
      SCOPED_TRACE(std::string("made in ") + made_in + ", written in " + written_in);
      start_orb({"-ORBbackdii", written_in});
      const Bytes expected = written(bytes_in(*written_in == '1'));
      EXPECT_EQ(value_bytes(made), expected);
      EXPECT_EQ(value_bytes(copy), expected);
      EXPECT_EQ(value_bytes(Any(made)), expected);
      EXPECT_EQ(printed_value(made), shown);
    }
  }
}

TEST_F(Values, ABufferBecomesTheHeldFormOfItsKind) {
  for (const Value& value : values_of_every_kind()) {
    for (const bool frees_storage : {true, false}) {
      MarshalOutBuffer buffer(8, frees_storage);
      value.read().write_value(buffer);
      EXPECT_EQ(compare(Any(value.type, buffer), value.read()), 0) << value.what;
    }
  }
}

TEST_F(Values, AValueCutShortLeavesItsTypeAndNoValue) {
  for (const Value& value : values_of_every_kind()) {
    SCOPED_TRACE(value.what);
    const Bytes whole = encoded(value.read());
    MarshalInBuffer in(whole.data(), whole.size() - 1);
    Any any = any_of("old");
    EXPECT_THROW(in >> any, MARSHAL);
    EXPECT_EQ(any._held(), nullptr);
    EXPECT_TRUE(
        Type(any.type())->equal(written(value.bytes).empty() ? _tc_null : value.type.get()));
  }
}

TEST_F(Values, AMissingValueIsNeverTouched) {
  for (const Type& type : {tree(), shared(_tc_long), shared(_tc_any), shared(_tc_TypeCode),
                           shared(_tc_Principal), shared(_tc_CORBA_OctetSequence)}) {
    Any any;
    MarshalInBuffer nothing(Bytes().data(), 0);
    EXPECT_THROW(any.read_value(nothing, type), MARSHAL);

    const Any copy = any;
    Long number = 0;
    Any nested;
    Type held;
    OctetSequence octets;
    EXPECT_FALSE((copy >>= number) || (copy >>= nested) || (copy >>= held.out()) ||
                 (copy >>= octets));
    EXPECT_THROW(encoded(copy), BAD_PARAM);
    EXPECT_EQ(compare(any, copy), 0);
    EXPECT_EQ(printed_value(copy), "Value: (null)\n");
  }
}

TEST_F(Values, UnionsAndKindsThatCannotTravelRaise) {
  const auto read = [](const Type& type) { Value{"", type, kind(5)}.read(); };
  EXPECT_THROW(read(union_of(_tc_long, {{any_of(1), _tc_long}})), BAD_PARAM);
  EXPECT_THROW(read(union_of(_tc_float, {{any_of(1.0f), _tc_long}})), INTERNAL);
  EXPECT_THROW(read(placeholder(1)), BAD_PARAM);

  const Any fixed(Type(new TypeCode(UShort{9}, Short{2}, false)), nullptr);
  EXPECT_THROW(encoded(fixed), MARSHAL);
  EXPECT_THROW(Any{fixed}, INTERNAL);
}

TEST_F(Values, OnlyAPeerIsRationedInEmptyElements) {
  const Type nothings = sequence(structure({}));
  Bytes block = written(kind(10'000));
  const Any own(nothings, block.data());
  EXPECT_EQ(value_bytes(Any(own)), block);
  EXPECT_EQ(printed_value(own), "Value: \n10000 ");
  EXPECT_THROW(decoded<Any>(encoded(own)), MARSHAL);
}

TEST_F(Values, ABlockWithTooFewNumbersIsTheCallersFault) {
  MarshalOutBuffer block;
  block << ULong{2} << 1.0;
  EXPECT_THROW(encoded(Any(sequence(_tc_double), block)), BAD_PARAM);
  block << 2.0;
  EXPECT_EQ(value_bytes(Any(sequence(_tc_double), block)).size(), 24u);
}

TEST_F(Values, AStringMemberWithoutItsTerminatorGetsOne) {
  const Value bare{"", structure({{"a", _tc_string}}), [](Writer& out) { out.u32(1).u8('a'); }};
  EXPECT_EQ(value_bytes(bare.read()), written([](Writer& out) { out.string("a"); }));
}

TEST_F(Values, HandedOverValuesAreBorrowedOrOwned) {
  Any any(alias("A", alias("B", _tc_ulonglong)), nullptr);
  EXPECT_EQ(any.size(), 8);
  EXPECT_EQ(*static_cast<ULongLong*>(any.value()), 0u);
  any.replace(Type(any.type()), any.value(), true);
  EXPECT_EQ(*static_cast<ULongLong*>(any.value()), 0u);

  char text[] = "borrowed";
  any.replace(_tc_string, text, false);
  EXPECT_EQ(*static_cast<char**>(any.value()), text);
  any.replace(_tc_Identifier, text, false);
  EXPECT_EQ(any.value(), text);

  Bytes block = written([](Writer& out) { out.u32(1).u32(0); });
  any.replace(tree(), block.data(), false);
  EXPECT_EQ(any.size(), -1);
  EXPECT_EQ(Any(any).size(), 8);
  EXPECT_EQ(value_bytes(any), block);

  EXPECT_NE(Any(_tc_any, nullptr).value(), nullptr);
  any.replace(_tc_any, nullptr);
  EXPECT_EQ(any.value(), nullptr);
}

TEST_F(Values, ANullOrVoidAnyKeepsAPointerThatItNeverUses) {
  Long cell = 7;  // On the stack, where freeing it would fail.
  for (TypeCode* type : {_tc_null, _tc_void}) {
    const Any given(type, &cell, true);
    EXPECT_EQ(given.value(), &cell);
    EXPECT_EQ(given.size(), 0);
    EXPECT_EQ(Any(given).value(), nullptr);
    EXPECT_EQ(compare(given, Any(type, nullptr)), 0);
    EXPECT_EQ(hash(given), 0u);
    EXPECT_EQ(value_bytes(given), Bytes());
    EXPECT_EQ(printed_value(given), "Value: \n");

    Any replaced;
    replaced.replace(type, &cell, true);
    EXPECT_EQ(replaced.value(), nullptr);
  }
  EXPECT_EQ(cell, 7);
}

TEST_F(Values, TheNewValueMayComeFromTheOld) {
  Any any = any_of("text");
  any <<= *static_cast<const char**>(any.value()) + 1;
  any <<= any;
  EXPECT_EQ(Type(any.type())->kind(), tk_any);
  EXPECT_TRUE(any >>= any);
  EXPECT_EQ(compare(any, any_of("ext")), 0);
}

template <class T>
void expect_round_trip(T value, TypeCode* type) {
  const Any any = any_of(value);
  T target{};
  EXPECT_EQ(any.type(), type);
  EXPECT_TRUE(any >>= target);
  EXPECT_EQ(target, value);
  EXPECT_FALSE(Any(alias("A", type), any.value()) >>= target);
  EXPECT_FALSE(any_of("text") >>= target);
}

TEST_F(Values, NumbersComeOutAsTheyWentIn) {
  expect_round_trip(Short{-1}, _tc_short);
  expect_round_trip(UShort{2}, _tc_ushort);
  expect_round_trip(-3, _tc_long);
  expect_round_trip(-3L, _tc_long);
  expect_round_trip(4u, _tc_ulong);
  expect_round_trip(4ul, _tc_ulong);
  expect_round_trip(-5LL, _tc_longlong);
  expect_round_trip(6ull, _tc_ulonglong);
  expect_round_trip(0.5f, _tc_float);
  expect_round_trip(0.1, _tc_double);
  expect_round_trip(0.1L, _tc_longdouble);

  Octet octet = 0;
  WChar wide = 0;
  EXPECT_FALSE(any_of(Any::from_boolean(1)) >>= Any::to_octet(octet));
  EXPECT_TRUE(any_of(Any::from_octet(9)) >>= Any::to_octet(octet));
  EXPECT_TRUE(any_of(Any::from_wchar(L'€')) >>= Any::to_wchar(wide));
  Boolean truth = 0;
  Char letter = 0;
  EXPECT_TRUE(any_of(Any::from_boolean(1)) >>= Any::to_boolean(truth));
  EXPECT_TRUE(any_of(Any::from_char('c')) >>= Any::to_char(letter));
  EXPECT_EQ(truth, 1);
  EXPECT_EQ(letter, 'c');
  EXPECT_EQ(octet, 9);
  EXPECT_EQ(wide, L'€');
}

TEST_F(Values, StringsAreCutToTheirBoundOrBorrowed) {
  char text[] = "abcde";
  char* held = nullptr;
  const Any cut = any_of(Any::from_string(text, 3));
  EXPECT_FALSE(cut >>= Any::to_string(held, 4));
  EXPECT_STREQ(held, "abc");
  EXPECT_TRUE(any_of(Any::from_string(text, 9, true)) >>= Any::to_string(held, 0));
  EXPECT_EQ(held, text);

  const Any wide = any_of(Any::from_wstring(L"abcde", 3));
  wchar_t* wide_held = nullptr;
  EXPECT_TRUE(wide >>= Any::to_wstring(wide_held, 4));
  EXPECT_STREQ(wide_held, L"abc");
  EXPECT_EQ(wide.size(), 4);

  EXPECT_TRUE(any_of(static_cast<const char*>(nullptr)) >>= held);
  EXPECT_EQ(held, nullptr);
}

TEST_F(Values, AHolderForwardsToItsAny) {
  Any_var holder;
  Long number = 0;
  holder <<= 5;
  EXPECT_FALSE(holder >>= number);
  EXPECT_THROW(encoded(holder), BAD_PARAM);

  holder = new Any;
  const Type type = tree();
  holder <<= type;
  const Any_var copy = holder;
  holder <<= 5;
  Type extracted;
  EXPECT_TRUE((holder >>= number) && (copy >>= extracted.out()));
  EXPECT_EQ(number, 5);
  EXPECT_EQ(printed(holder), printed(any_of(5)));
  EXPECT_EQ(extracted.get(), type.get());
}

TEST_F(Values, OctetSequencesTravelUnderTheirAlias) {
  const Any any = any_of(OctetSequence::copy_of("abc", 3));
  EXPECT_STREQ(Type(any.type())->id(), "IDL:CORBA_OctetSequence:1.0");
  OctetSequence octets;
  EXPECT_FALSE(any_of("abc") >>= octets);
  EXPECT_TRUE(any >>= octets);
  EXPECT_EQ(test::bytes_of(octets.data(), octets.length()), test::bytes_of("abc"));
}

TEST_F(Values, OrderAndHashGoByTypeAndBytes) {
  const auto longs = [](const Part& bytes) { return Value{"", sequence(_tc_long), bytes}.read(); };
  EXPECT_EQ(compare(any_of(Short{9}), any_of(1)), -1);
  EXPECT_LT(compare(any_of(1), any_of(2)), 0);
  EXPECT_LT(compare(any_of(static_cast<const char*>(nullptr)), any_of("")), 0);
  EXPECT_GT(compare(any_of("b"), any_of("a")), 0);
  EXPECT_EQ(compare(longs(kind(0)), longs([](Writer& out) { out.u32(1).u32(0); })), -4);

  EXPECT_EQ(hash(Any()), 0u);
  EXPECT_EQ(hash(any_of(255)), 4294967291u);
  // A copy keeps the size of the bound, but not its room.
  const Any bounded = any_of(Any::from_string("a", 1000));
  EXPECT_EQ(hash(Any(bounded)), 1000u ^ 'a');
  EXPECT_EQ(hash(any_of(Any::from_wstring(L"a", 1000, true))), 1000u ^ 'a');
}

TEST_F(Values, PrintTheirPartsInOrder) {
  EXPECT_EQ(printed(any_of(5)), "TypeCode: \nCORBA::TCKind:tk_long\nValue: \n5 ");
  const std::map<std::string, std::string> expected = {
      {"struct", "1 2 ab"},
      {"octets", "3 32 0 255 "},
      {"array", "1 2 3 4 "},
      {"Principal", printed(OctetSequence::copy_of("\1\2\3", 3))},
      {"no doubles", "0 1 "},
      {"exception",
       "IDL:E:1.0"
       "4 "},
      {"union", "Discriminator Value: 2 \nsecond"},
      {"any", printed(Value{"", _tc_any, [](Writer& out) { out.u32(tk_double).f64(2); }}.read())},
      {"counted members",
       printed(any_of(Short{5})) + printed(_tc_void) + printed(OctetSequence::copy_of("\x09", 1))},
  };
  std::size_t checked = 0;
  for (const Value& value : values_of_every_kind()) {
    if (!expected.contains(value.what)) continue;
    EXPECT_EQ(printed_value(value.read()), "Value: \n" + expected.at(value.what));
    ++checked;
  }
  EXPECT_EQ(checked, expected.size());
  EXPECT_EQ(printed_value(any_of(OctetSequence())), "Value: \n");
}

TEST_F(Values, AnUnknownExceptionStandsForTheOneItCarries) {
  UnknownUserException unknown;
  EXPECT_STREQ(unknown._repository_id(), "IDL:omg.org/CORBA/UnknownUserException:1.0");

  const Value carried{"", exception({{"a", _tc_long}}),
                      [](Writer& out) { out.string("IDL:E:1.0").u32(4); }};
  unknown.exception() = carried.read();
  const Exception_var copy = unknown._deep_copy();
  unknown.exception() = Any();

  MarshalOutBuffer out;
  copy->_write(out);
  EXPECT_EQ(test::bytes_of(out.buffer(), out.length()), written(carried.bytes));
  EXPECT_STREQ(copy->_repository_id(), "IDL:E:1.0");
  EXPECT_EQ(printed(*copy), "Exception: CORBA::UnknownUserException\n");
  EXPECT_THROW(copy->_throw(), UnknownUserException);
}

}  // namespace
}  // namespace samples
