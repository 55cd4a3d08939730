/*
 * Checks TypeCodes as objects in memory: what their accessors return or throw, how recursive types
 * are completed and kept alive, and how types compare, hash and print. A recursive type is built
 * from a placeholder, a sequence without an element, which gets its element when an enclosing type
 * is constructed around it. Tests on the Model fixture have an ORB from the start, while those
 * named BeforeTheOrb start it in mid-test, because releases and recursive constants behave
 * differently before that. Several tests compare addresses on purpose, to tell the same object
 * from an equal one.
 */
#include "tests/typecode/samples.h"

namespace samples {
namespace {

using Model = WithOrb;
using BadKind = TypeCode::BadKind;
using Bounds = TypeCode::Bounds;

// Both results are released on return, so the pointer carries no reference of its own: compare it,
// or use it only while the type lives. It is null for a placeholder that is not completed yet.
TypeCode* element_of_member(TypeCode* type, ULong index = 0) {
  return Type(Type(type->member_type(index))->content_type());
}

TEST_F(Model, AccessorsFollowTheKind) {
  const Type choice = union_of(
      _tc_short,
      {{any_of(Short{7}), _tc_long}, {default_label(), _tc_any}, {default_label(), _tc_char}});
  EXPECT_STREQ(choice->id(), "IDL:U:1.0");
  EXPECT_STREQ(choice->member_name(2), "m");
  // Three parameters for each of the three members, and two for the union itself.
  EXPECT_EQ(choice->param_count(), 11u);
  // Members 1 and 2 both carry the default label, and the later one counts.
  EXPECT_EQ(choice->default_index(), 2);
  EXPECT_EQ(choice->discriminator_type(), _tc_short);
  EXPECT_EQ(choice->member_type(1), _tc_any);
  EXPECT_EQ(compare(*Any_var(choice->member_label(0)), any_of(Short{7})), 0);
  EXPECT_EQ(_get_union_tc(choice, any_of(Short{7})), _tc_long);
  // A label matches by type as well as by value: an unsigned 7 is not the short 7, so the default
  // member is chosen.
  EXPECT_EQ(_get_union_tc(choice, any_of(UShort{7})), _tc_char);

  EXPECT_STREQ(colour()->member_name(1), "green");
  EXPECT_EQ(array(_tc_long, 4)->length(), 4u);
  // The argument types pick the constructor: UShort and Short make a fixed, while two ULongs make
  // a placeholder.
  const TypeCode fixed(UShort{9}, Short{-2}, false);
  EXPECT_EQ(fixed.fixed_digits(), 9);
  EXPECT_EQ(fixed.fixed_scale(), -2);

  EXPECT_THROW(_tc_long->id(), BadKind);
  EXPECT_THROW(_tc_Identifier->member_count(), BadKind);
  EXPECT_THROW(colour()->member_type(0), BadKind);
  // The kind is checked before the index, so even index 99 gives BadKind here and not Bounds.
  EXPECT_THROW(_tc_StructMember->member_label(99), BadKind);
  EXPECT_THROW(_tc_string->content_type(), BadKind);
  EXPECT_THROW(_tc_NamedValue->member_name(0), Bounds);
  EXPECT_THROW(_tc_Object->parameter(-1), Bounds);
}

// Each index would pass a bounds check done after 32-bit arithmetic. With two parameters a member,
// 0x80000000 doubles to 0 and looks like the first member; 0xFFFFFFFF plus one is 0 as well;
// 0x55555555 times three is 0xFFFFFFFF, which wraps as soon as the leading parameters are added.
TEST_F(Model, MemberIndexesDoNotWrap) {
  EXPECT_THROW(tree()->member_name(0x80000000), Bounds);
  EXPECT_THROW(tree()->member_type(0x80000000), Bounds);
  EXPECT_THROW(colour()->member_name(0xFFFFFFFF), Bounds);
  EXPECT_THROW(union_of(_tc_long, {{any_of(1), _tc_long}})->member_label(0x55555555), Bounds);
}

TEST_F(Model, ConstructorsRefuseOtherKindsAndNilTypes) {
  EXPECT_THROW(TypeCode(tk_objref, false), BAD_PARAM);
  EXPECT_THROW(TypeCode(tk_union, "id", "name", StructMemberSeq(), false), BAD_PARAM);
  EXPECT_THROW(TypeCode(tk_string, 1, _tc_long, false), BAD_PARAM);
  EXPECT_THROW(structure({{"first", colour()}, {"second", nullptr}}), BAD_PARAM);
}

TEST_F(Model, ConstantsHaveTheirGettersAddressAndSurviveReleases) {
  // Releasing a constant more often than it was duplicated must not free it, as the lines below
  // still use it.
  for (int i = 0; i < 3; ++i) release(_tc_StructMemberSeq);
  EXPECT_EQ(_tc_StructMemberSeq, _tc_StructMemberSeq_get());
  EXPECT_EQ(_tc_StructMemberSeq->content_type()->content_type(), _tc_StructMember);
  EXPECT_EQ(_tc_StructMember->member_type(2), _tc_IDLType);
  EXPECT_STREQ(_tc_DefinitionKind->member_name(dk_Fixed), "dk_Fixed");
}

TEST_F(Model, PlaceholdersFindTheTypeAtTheirOffset) {
  // An offset of 1 means the nearest enclosing structure or union. The plain sequence around the
  // second placeholder is not counted, so that one finds inner at once, while the first has to
  // wait for a type around inner.
  const Type inner = structure({{"outer", placeholder(2)}, {"self", sequence(placeholder(1))}});
  EXPECT_EQ(element_of_member(inner), nullptr);
  EXPECT_EQ(Type(element_of_member(inner, 1)->content_type()).get(), inner.get());
  // A type with an open placeholder cannot be written, as there is nothing to refer back to.
  EXPECT_THROW(encoded(inner), BAD_PARAM);
  EXPECT_NE(compare(inner, tree()), 0);

  const Type outer = union_of(_tc_long, {{any_of(1), inner}});
  // The union shares inner and does not copy it, so the placeholder is completed in the object
  // already at hand.
  EXPECT_EQ(element_of_member(inner), outer.get());
}

// The sanitizers are the judge of the rest: nothing is freed early, and nothing is left over.
TEST_F(Model, ARecursiveTypeLivesAsLongAsAnyPartOfIt) {
  const Type colours = colour();
  const Any green(colours, new ULong(1), true);
  // The union itself is released at the end of this statement and only its member is kept, yet the
  // member must still reach the whole.
  const Type built = union_of(colours, {{green, placeholder(1)}})->member_type(0);
  const Type read = decoded<Type>(encoded(Type(built->content_type())))->member_type(0);
  for (const Type& part : {built, read}) EXPECT_STREQ(Type(part->content_type())->name(), "U");
}

TEST_F(Model, ARecursiveTypeOrItsPartMayBeAVariable) {
  const Type outliving = placeholder(1);
  { const TypeCode gone(tk_struct, "id", "S", members_of({{"kids", outliving}}), false); }
  // The structure around the placeholder is gone, so the placeholder must not reach for it,
  // neither here nor when it is released.
  EXPECT_EQ(outliving->length(), 0u);

  TypeCode kids(7, 1ul, false);
  const TypeCode whole(tk_struct, "id", "S", members_of({{"kids", &kids}}), false);
  // Types on the stack are linked by address like any other, so the element is the variable
  // itself.
  EXPECT_EQ(Type(kids.content_type()).get(), &whole);

  TypeCode part(7, 1ul, false);
  // Here the structure is freed first, and it must leave alone a member it did not allocate.
  EXPECT_EQ(Type(structure({{"kids", &part}})->member_type(0)).get(), &part);
}

TEST_F(Model, APlaceholderCanBeCompletedByHand) {
  const Type inner = structure({{"outer", placeholder(3)}});
  const Type outer = structure({{"inner", inner}});
  // The placeholder lies two types below outer. Counting from 0 gives 2, which misses its offset
  // of 3; counting from 1 gives 3 and completes it.
  outer->patch(outer, 0);
  EXPECT_EQ(element_of_member(inner), nullptr);
  outer->patch(outer, 1);
  EXPECT_EQ(element_of_member(inner), outer.get());
}

// A plain TEST, since the fixture would start the ORB too soon. It needs a process in which none
// has been started.
TEST(BeforeTheOrb, ReferencesTakenEarlyStillCount) {
  const Type early = colour();
  TypeCode* const second = TypeCode::_duplicate(early);
  TypeCode* const uncounted = new TypeCode(tk_long, false);
  // One reference and three releases: without an ORB these have no effect, and the type is still
  // read at the end.
  for (int i = 0; i < 3; ++i) release(uncounted);

  start_orb();
  release(second);
  EXPECT_STREQ(early->name(), "C");
  EXPECT_EQ(uncounted->kind(), tk_long);
}

TEST(BeforeTheOrb, RecursiveConstantsAreCompletedByItOrAtOnceAfterIt) {
  // The last argument, true, makes these constants. Before the ORB starts they are only noted for
  // completion, and one destroyed meanwhile, such as gone, must drop out again.
  TypeCode early_kids(ULong{0}, ULong{1}, true);
  TypeCode early(tk_struct, "id", "S", members_of({{"kids", &early_kids}}), true);
  { const TypeCode gone(tk_struct, "id", "S", members_of({}), true); }
  EXPECT_EQ(early_kids.content_type(), nullptr);
  start_orb();
  EXPECT_EQ(early_kids.content_type(), &early);

  TypeCode late_kids(0ul, 1ul, true);
  TypeCode late(tk_struct, "id", "S", members_of({{"kids", &late_kids}}), true);
  EXPECT_EQ(late_kids.content_type(), &late);
}

TEST_F(Model, ComparisonIsStructuralAndLenient) {
  EXPECT_EQ(compare(nullptr, _tc_long), -1);
  EXPECT_EQ(compare(_tc_long, nullptr), 1);
  EXPECT_EQ(compare(_tc_short, _tc_long), -1);
  // -1 and 1 come from nil or from the order of the kinds; the same kind with fewer parameters
  // gives -2.
  EXPECT_EQ(compare(exception({}), exception({{"a", _tc_long}})), -2);

  EXPECT_TRUE(alias("outer", alias("inner", _tc_long))->equal(_tc_long));
  EXPECT_TRUE(interface("IDL:A:1.0")->equal(interface("IDL:B:1.0")));
  EXPECT_TRUE(exception({{"a", _tc_long}})->equal(exception({{"b", _tc_any}})));
  EXPECT_TRUE(structure({}, "IDL:A:1.0")->equal(structure({}, "IDL:B:1.0")));
  EXPECT_TRUE(tree()->equal(tree()));
  // The right side is the same type unrolled by one level. The comparison has to stop at pairs it
  // has already met, or it would never end.
  EXPECT_TRUE(tree()->equal(structure({{"kids", sequence(tree())}})));

  EXPECT_FALSE(structure({{"a", _tc_long}})->equal(structure({{"b", _tc_long}})));
  EXPECT_FALSE(sequence(_tc_long, 5)->equal(sequence(_tc_long, 10)));
  EXPECT_FALSE(union_of(_tc_long, {{any_of(1), _tc_any}})
                   ->equal(union_of(_tc_long, {{any_of(2), _tc_any}})));
}

TEST_F(Model, TypesMetBeforeInOtherPairsAreStillCompared) {
  const Type longs[] = {sequence(_tc_long), sequence(_tc_long)};
  const Type shorts[] = {sequence(_tc_short), sequence(_tc_short)};
  // By the third member both types have been met, but never with each other. Remembering single
  // types instead of pairs would wrongly find the structures equal.
  EXPECT_FALSE(structure({{"a", longs[0]}, {"b", shorts[0]}, {"c", longs[0]}})
                   ->equal(structure({{"a", longs[1]}, {"b", shorts[1]}, {"c", shorts[1]}})));
}

TEST_F(Model, HashCoversKindAndParameters) {
  EXPECT_EQ(hash(TypeCode::_nil()), 0u);
  EXPECT_EQ(hash(_tc_long), 3u);
  // Kind 21, two parameters, then the name's share: 21 ^ 2 is 23, and 23 ^ 67 makes 84.
  EXPECT_EQ(hash(alias("A", _tc_long).get()), 21u ^ 2 ^ (2 ^ 'A'));
  EXPECT_EQ(hash(decoded<Type>(encoded(alias("A", _tc_long))).get()), 21u ^ 2);
  EXPECT_EQ(_tc_string->_hash(0), 18u ^ 1 ^ 4);
  // 18 ^ 1 ^ 4 is 23, and 23 modulo 10 is 3; a maximum of 0 leaves the hash whole.
  EXPECT_EQ(_tc_string->_hash(10), 3u);
}

TEST_F(Model, EqualTypesAreOneKeyOfADictionary) {
  const Type first = array(_tc_long, 4);
  TAVDictionary<TypeCode*, int> offsets;
  offsets.add(first, 1);
  offsets.add(nullptr, 2);
  // Another object with the same element and length finds the entry, so keys go by equality and
  // not by address.
  EXPECT_EQ(offsets.atKey(array(_tc_long, 4)), 1);
  EXPECT_FALSE(offsets.includesKey(array(_tc_long, 5)));
}

TEST_F(Model, PrintsParametersAndARecursiveTypeOnce) {
  EXPECT_EQ(printed(TypeCode::_nil()), "(nil)");
  EXPECT_EQ(printed(decoded<Type>(written(kind(40)))), "CORBA::TCKind:");
  EXPECT_EQ(printed(_tc_wstring),
            "CORBA::TCKind:tk_wstring\nParameter Number: 0 \n"
            "TypeCode: \nCORBA::TCKind:tk_ulong\nValue: \n0 \n");

  const std::string once = printed(tree());
  EXPECT_THAT(once, testing::StartsWith("Repository id: IDL:S:1.0\nCORBA::TCKind:tk_struct\n"));
  // The second time, the structure is cut down to its repository id, which ends the recursion.
  EXPECT_THAT(once, testing::HasSubstr("Value: \nRepository id: IDL:S:1.0\n\nParameter Number: 1"));

  const Type type = tree();
  TAVostream console(std::cout);
  testing::internal::CaptureStdout();
  // What has been printed is forgotten between calls, so the second printout is as full as the
  // first.
  pretty_print(pretty_print(console, type), type);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), once + once);
}

TEST_F(Model, PrintsOnlyAStructOrUnionOnceInOnePrintout) {
  const auto count = [](const std::string& text, const std::string& line) {
    std::size_t found = 0;
    for (auto at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++found;
    return found;
  };
  // Each member type holds a long, whose line tells how often the type is printed in full.
  const std::pair<Type, std::size_t> cases[] = {
      {exception({{"code", _tc_long}}), 2},
      {structure({{"code", _tc_long}}, "IDL:Inner:1.0"), 1},
  };
  // Neither member has the outer structure's id, IDL:S:1.0, or its line would be counted too.
  for (const auto& [member, in_full] : cases) {
    const std::string text = printed(structure({{"first", member}, {"second", member}}));
    EXPECT_EQ(count(text, "Repository id: " + std::string(member->id()) + "\n"), 2u) << text;
    EXPECT_EQ(count(text, "CORBA::TCKind:tk_long\n"), in_full) << text;
  }
}

}  // namespace
}  // namespace samples
