/*
 * Checks how TypeCodes are written to bytes or text and read back, against forms put together by
 * hand. Three forms occur: CDR with encapsulated parameters, the flat CDR that -ORBbackdii 1
 * selects, and text. A repeated or recursive type is written as a reference back, which shows
 * after reading as two members being one object. The switches set by start_orb outlast a test, and
 * the fixture sets them back before the next one. The last tests feed in types that the reader
 * must refuse with MARSHAL.
 */
#include <sstream>

#include "tests/support/files.h"
#include "tests/typecode/hostile.h"

namespace samples {
namespace {

using test::hex;
using Wire = WithOrb;

void expect_tree(const Type& type) {
  EXPECT_STREQ(type->id(), "IDL:S:1.0");
  EXPECT_STREQ(type->member_name(0), "kids");
  // Compares addresses: the element must be the structure itself, as an equal copy would mean the
  // cycle was unrolled.
  EXPECT_EQ(Type(Type(type->member_type(0))->content_type()).get(), type.get());
}

// A reference back is read as the very object it aims at, while a type written twice normally
// becomes two objects. This tells nothing about basic types, which the reader shares anyway.
bool shares_members(const Type& type) {
  const Type read = decoded<Type>(encoded(type));
  return Type(read->member_type(0)).get() == Type(read->member_type(1)).get();
}

Part tree_bytes(Order of_struct, Order of_sequence) {
  // The sequence's kind lies at byte 52 and its offset field at byte 68, so -68 reaches the
  // structure's kind at 0. The offset counts through both encapsulations and does not start anew
  // in the inner one.
  const Part kids = encapsulated(
      tk_sequence, [](Writer& out) { out.u32(kIndirection).u32(-68).u32(0); }, of_sequence);
  return encapsulated(
      tk_struct,
      [&](Writer& out) { kids(out.string("IDL:S:1.0").string("S").u32(1).string("kids")); },
      of_struct);
}

TEST_F(Wire, ReadsARecursiveStructureInEveryMixOfByteOrders) {
  // A big-endian structure around a little-endian sequence: after the flag 01, bcffffff is -68.
  expect_tree(decoded<Type>(hex("0000000f 00000044 00000000 0000000a 'IDL:S:1.0' 000000"
                                "00000002 'S' 000000 00000001 00000005 'kids' 00000000"
                                "00000013 00000010 01000000 ffffffff bcffffff 00000000"),
                            Order::big));
  // The outer order covers just the structure's kind and the length after it; each encapsulation
  // names its own order in its first byte.
  for (const Order outer : wire::kBothOrders)
    for (const Order of_struct : wire::kBothOrders)
      for (const Order of_sequence : wire::kBothOrders)
        expect_tree(decoded<Type>(written(tree_bytes(of_struct, of_sequence), outer), outer));
}

TEST_F(Wire, WritesEachLayout) {
  const auto named = [](TCKind number, const char* id, const char* name, const Part& rest) {
    return encapsulated(number, [&](Writer& out) { rest(out.string(id).string(name)); });
  };
  const std::pair<Type, Part> cases[] = {
      {nullptr, kind(tk_null)},
      {_tc_long, kind(tk_long)},
      {new TypeCode(UShort{9}, Short{2}, false), kind(tk_fixed)},
      {decoded<Type>(written(kind(99))), kind(99)},
      {new TypeCode(ULong{7}, Boolean{false}, true),
       [](Writer& out) { out.u32(tk_wstring).u32(7); }},
      {interface("IDL:I:1.0"), named(tk_objref, "IDL:I:1.0", "I", [](Writer&) {})},
      {alias("A", _tc_char), named(tk_alias, "IDL:A:1.0", "A", kind(tk_char))},
      {array(_tc_any, 3), list_of(kind(tk_any), tk_array, 3)},
      {exception({}), named(tk_except, "IDL:E:1.0", "E", kind(0))},
      {colour(), named(tk_enum, "IDL:C:1.0", "C",
                       [](Writer& out) { out.u32(2).string("red").string("green"); })},
      {tree(), tree_bytes(kHostOrder, kHostOrder)},
      {union_of(_tc_short, {{any_of(Short{7}), _tc_long}, {default_label(), _tc_char}}),
       named(tk_union, "IDL:U:1.0", "U",
             [](Writer& out) {
               // The second member carries the default label, so the default index is 1.
               out.u32(tk_short).u32(1).u32(2);
               // A label has the size of the discriminator, here two bytes, but the default label
               // is a single zero octet.
               out.u16(7).string("m").u32(tk_long).u8(0).string("m").u32(tk_char);
             })},
  };
  for (const auto& [type, part] : cases) {
    const Bytes expected = written(part);
    EXPECT_EQ(test::to_hex(encoded(type)), test::to_hex(expected));
    // Reading and writing again must not change a byte, even for the unknown kind 99.
    EXPECT_EQ(encoded(decoded<Type>(expected)), expected);
  }
}

TEST_F(Wire, AnIndirectionAimsAtTheKindButMayBeReadAimingAtItsPadding) {
  const auto pair_of_anys = [](Long offset) {
    return written(record_of({kind(tk_any), back(offset)}));
  };
  // The offset field lies at byte 56, so -16 reaches the kind at 40, and -19 reaches 37, the first
  // padding byte before it. Both are read, but only -16 is ever written.
  for (const Long offset : {-16, -19}) {
    const Type type = decoded<Type>(pair_of_anys(offset));
    EXPECT_EQ(Type(type->member_type(0)).get(), Type(type->member_type(1)).get());
    EXPECT_EQ(encoded(type), pair_of_anys(-16));
  }

  MarshalOutBuffer out;
  // The character moves the kind to byte 4, after three bytes of padding, and the offset must stay
  // -68.
  out << 'x' << tree();
  EXPECT_EQ(test::bytes_of(out.buffer(), out.length()), written([](Writer& expected) {
              tree_bytes(kHostOrder, kHostOrder)(expected.u8('x'));
            }));
}

TEST_F(Wire, OnlyIdenticalTypesAreReferredBackTo) {
  const auto pair = [](const Type& a, const Type& b) { return structure({{"a", a}, {"b", b}}); };
  EXPECT_TRUE(shares_members(pair(tree(), tree())));
  EXPECT_TRUE(shares_members(pair(sequence(interface("A")), sequence(interface("A")))));

  // The writer must be stricter than equal(), which ignores interface and structure ids, aliases
  // and the members of exceptions. A reference between such types would give the reader a
  // different type from the one written.
  EXPECT_FALSE(shares_members(pair(sequence(interface("A")), sequence(interface("B")))));
  EXPECT_FALSE(shares_members(pair(sequence(_tc_long), sequence(alias("A", _tc_long)))));
  EXPECT_FALSE(shares_members(pair(exception({{"a", _tc_long}}), exception({{"a", _tc_any}}))));
  EXPECT_FALSE(shares_members(pair(structure({}, "A"), structure({}, "B"))));
  EXPECT_FALSE(shares_members(pair(_tc_Identifier, _tc_Identifier)));
}

TEST_F(Wire, WriteSharesNothingBetweenParameters) {
  const Type pair = structure({{"a", _tc_any}, {"b", _tc_any}});
  for (const char* flat : {"0", "1"}) {
    start_orb({"-ORBbackdii", flat});
    MarshalOutBuffer out;
    pair->_write(out);
    const Bytes bytes = test::bytes_of(out.buffer(), out.length());
    // With a reference for the second member, the last four bytes would be an offset and not a
    // kind.
    EXPECT_EQ(Bytes(bytes.end() - 4, bytes.end()), written(kind(tk_any)));

    MarshalInBuffer in(bytes.data(), bytes.size());
    ULong number = 0;
    in >> number;
    // This constructor reads only the parameters, so the kind has to be taken from the buffer
    // first.
    EXPECT_TRUE(TypeCode(in, static_cast<TCKind>(number)).equal(pair));
  }
}

TEST_F(Wire, WithoutIndirectionsOnlyRecursionRefersBack) {
  start_orb({"-ORBtcindirection", "0"});
  const Type type = tree();
  // A recursive type has no finite form without its reference, so the switch cannot turn that one
  // off.
  EXPECT_EQ(encoded(type), written(tree_bytes(kHostOrder, kHostOrder)));
  EXPECT_FALSE(shares_members(structure({{"a", type}, {"b", type}})));
}

TEST_F(Wire, ATypeThatDoublesAtEveryLevelStaysSmall) {
  const auto doubling = [] {
    Part type = record_of({});
    for (int level = 0; level < 60; ++level) {
      const auto size = static_cast<Long>(written(type).size());
      // The first member begins at byte 40 and the offset field lies at 52 + size, so -size - 12
      // leads back to 40. Each level adds 56 bytes here, 3392 in all after 60 levels, but would
      // double the type if written out in full.
      type = record_of({type, back(-size - 12)});
    }
    return decoded<Type>(written(type));
  };
  start_orb({"-ORBtcindirection", "0"});
  const Bytes bytes = encoded(doubling());
  // Even with indirections switched off the writer has to fall back on them here, as 2 to the
  // power of 60 copies would never fit.
  EXPECT_LT(bytes.size(), 1u << 20);
  // The two sides are separate objects, so the comparison too must remember the pairs it has met.
  EXPECT_TRUE(decoded<Type>(bytes)->equal(doubling()));
}

TEST_F(Wire, ATwinBeyondManyLookAlikesIsStillReferredBackTo) {
  // Each member is a chain of structures that differ only in the name of the innermost member.
  const auto look_alike = [](int number) {
    Part type = nameless(
        tk_struct, [=](Writer& out) { out.u32(1).string(std::to_string(number)).u32(tk_long); });
    for (int level = 1; level < 5; ++level) type = record_of({type});
    return type;
  };
  constexpr int kLookAlikes = 2000;
  std::vector<Part> members;
  for (int number = 0; number < kLookAlikes; ++number) members.push_back(look_alike(number));
  // The twin of the first member comes last, with 1999 others between them that differ only five
  // structures down. A search that gives up after some candidates would miss it.
  members.push_back(look_alike(0));

  // The bytes made by hand hold no references, so the type goes through the writer once to get
  // them.
  const Type read = decoded<Type>(encoded(decoded<Type>(written(record_of(members)))));
  EXPECT_TRUE(Type(read->member_type(kLookAlikes)).get() == Type(read->member_type(0)).get());
  EXPECT_FALSE(Type(read->member_type(1)).get() == Type(read->member_type(0)).get());
}

TEST_F(Wire, BasicTypesAreSharedAndATypeThatWouldTakeFarMoreMemoryIsRefused) {
  constexpr ULong kMembers = 100000;
  const Part kinds = nameless(tk_struct, [](Writer& out) {
    out.u32(3 * kMembers);
    for (ULong i = 0; i < kMembers; ++i) {
      out.string("n").u32(tk_long);
      out.string("s").u32(tk_string).u32(8);
      list_of(kind(tk_long))(out.string("l"));
    }
  });
  const Type read = decoded<Type>(written(kinds));
  const auto member = [&](ULong index) { return Type(read->member_type(index)); };
  // No references were written here; the reader itself uses one object for equal simple types,
  // which keeps 300000 members affordable.
  EXPECT_TRUE(member(3 * kMembers - 3).get() == _tc_long);
  EXPECT_TRUE(member(3 * kMembers - 2).get() == member(1).get());
  EXPECT_TRUE(member(3 * kMembers - 1).get() == member(2).get());

  // Each member takes 16 bytes, and a label, a name and a type to hold.
  const Part choices = nameless(tk_union, [](Writer& out) {
    out.u32(tk_long).u32(-1).u32(kMembers);
    for (ULong i = 0; i < kMembers; ++i) out.u32(i).string("m").u32(tk_long);
  });
  // The bytes are well formed. What is refused is the memory they would take, many times their own
  // size.
  EXPECT_THROW(decoded<Type>(written(choices)), MARSHAL);
}

TEST_F(Wire, TheFlatFormRefersBackToTheSameObjectOnly) {
  start_orb({"-ORBbackdii", "1"});
  const auto flat_tree = [](Long offset) -> Part {
    return [=](Writer& out) {
      out.u32(tk_struct).string("IDL:S:1.0").string("S").u32(1).string("kids");
      out.u32(tk_sequence).u32(kIndirection).u32(offset).u32(0);
    };
  };
  for (const Order order : wire::kBothOrders) {
    // The flat form counts from the end of the offset field, byte 56 here, so -56 reaches the kind
    // at 0, and -55 below lands inside it.
    expect_tree(decoded<Type>(written(flat_tree(-56), order), order));
  }
  EXPECT_THROW(decoded<Type>(written(flat_tree(-55))), MARSHAL);

  // Here the offset does aim at the padding, and the second type owes nothing to the first.
  const Type type = tree();
  MarshalOutBuffer out;
  out << 'x' << type << type;
  EXPECT_EQ(test::bytes_of(out.buffer(), out.length()), written([&](Writer& expected) {
              // The kind lies at byte 4 and the offset field ends at 60, so -59 gives byte 1,
              // where the padding starts.
              flat_tree(-59)(expected.u8('x'));
              flat_tree(-56)(expected);
            }));

  EXPECT_TRUE(shares_members(structure({{"a", type}, {"b", type}})));
  // Two equal trees built separately are both written in full, unlike in the encapsulated form.
  EXPECT_FALSE(shares_members(structure({{"a", type}, {"b", tree()}})));
}

TEST_F(Wire, TheTextFormReadsBackWithItsReferences) {
  for (const char* flat : {"0", "1"}) {
    start_orb({"-ORBbackdii", flat});
    const Type inner = tree();
    std::stringstream text;
    text << inner << structure({{"a", inner}, {"b", inner}});
    Type first, second;
    text >> first >> second;
    expect_tree(first);
    // The second member is the same object as the first, so this one is read through a reference.
    expect_tree(second->member_type(1));
  }
}

TEST_F(Wire, TheTextFormRefusesACountBeyondWhatIsLeft) {
  start_orb({"-ORBbackdii", "1"});
  for (const std::string text : {"15 10\"IDL:S:1.0\"\n2\"S\"\n4294967295 2\"a\"\n3 ",
                                 "17 10\"IDL:C:1.0\"\n2\"C\"\n4294967295 4\"red\"\n",
                                 "16 10\"IDL:U:1.0\"\n2\"U\"\n3 -1 4294967295 1 1\"m\"\n3 "}) {
    std::istringstream in(text);
    Type type;
    EXPECT_THROW(in >> type, MARSHAL) << text;
    // A pipe cannot tell what is left, and the members that are not there are never reserved.
    test::Pipe pipe(text);
    // Without a length to check against, the reader must find the end by reading, and must not
    // reserve room for 4294967295 members beforehand.
    EXPECT_THROW(pipe.stream() >> type, MARSHAL) << text;
  }
  // The first text with an honest count of 1 is read, so it was the count that made the reader
  // refuse.
  std::istringstream sound("15 10\"IDL:S:1.0\"\n2\"S\"\n1 2\"a\"\n3 ");
  Type type;
  sound >> type;
  EXPECT_TRUE(type->equal(structure({{"a", _tc_long}})));
}

TEST_F(Wire, HostileTypesAreRefused) {
  for (const auto& [what, bytes] : hostile_types()) {
    EXPECT_THROW(decoded<Type>(written(bytes)), MARSHAL) << what;
  }
  // The builders of that table make sound types too.
  for (const Part& sound : {union_by(kind(tk_long)), nested_sequences(100), alias_chain(100),
                            record_of({list_of(record_of({back(-96)})), back(-76)})}) {
    // The last type differs from the table's bad cycle only in its final offset: 116 - 76 = 40 is
    // the sequence, which may close a cycle, while 116 - 64 = 52 is the structure inside it, which
    // may not.
    EXPECT_NO_THROW(decoded<Type>(written(sound)));
  }
}

TEST_F(Wire, HostileFlatTypesAreRefused) {
  start_orb({"-ORBbackdii", "1"});
  // The offsets again count from the end of their field: -8, -28 and -40 each lead back to byte 0,
  // the type still being read.
  const Part cases[] = {
      back(-8),
      [](Writer& out) { back(-28)(out.u32(tk_alias).string("").string("")); },
      [](Writer& out) { back(-40)(out.u32(tk_struct).string("").string("").u32(1).string("")); },
      [](Writer& out) { out.u32(tk_enum).string("").string("").u32(0xFFFFFFFF); },
      [](Writer& out) {
        // Each kind opens another level for just four bytes, so this must end in MARSHAL before
        // the nesting exhausts the stack.
        for (int i = 0; i < 100000; ++i) out.u32(tk_sequence);
      },
  };
  for (const Part& bytes : cases) EXPECT_THROW(decoded<Type>(written(bytes)), MARSHAL);
}

}  // namespace
}  // namespace samples
