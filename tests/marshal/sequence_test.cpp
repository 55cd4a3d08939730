// Ownership is the point of these cases: run under the sanitizers, they also show every leak and
// every double release.
#include "tests/marshal/samples.h"

namespace sample {
namespace {

TEST(Strings, HashAndOrder) {
  const std::pair<const char*, CORBA::ULong> hashes[] = {
      {nullptr, 0}, {"", 0}, {"a", 97}, {"ab", 160}, {"abc", 291}, {"\xe9", 2147483625}};
  for (const auto& [text, expected] : hashes) EXPECT_EQ(CORBA::hash(text), expected);

  const CORBA_String_var null(nullptr);
  const CORBA_String_var empty;
  EXPECT_EQ(compare(null, null), 0);
  EXPECT_EQ(compare(null, empty), -1);
  EXPECT_EQ(compare(empty, null), 1);
  EXPECT_EQ((std::ostringstream() << null << empty).str(), "(null)");
  EXPECT_THROW(CORBA::string_alloc(SIZE_MAX), std::bad_alloc);
}

TEST(Strings, AHolderAdoptsPlainPointersAndCopiesTheRest) {
  char* const adopted = CORBA::string_dup("text");
  CORBA_String_var holder;
  holder = adopted;
  EXPECT_EQ(holder.in(), adopted);
  holder = holder.in() + 1;
  EXPECT_STREQ(holder, "ext");

  CORBA_StringSequence sequence = strings({"element"});
  holder = sequence[0];
  EXPECT_NE(holder.in(), sequence[0].in());
  sequence[0] = holder;
  sequence[0] = sequence[0];
  EXPECT_EQ(texts_of(sequence), Texts{"element"});
}

TEST(Sequences, NumbersThatComeIntoUseAreZero) {
  auto sequence = octets("010203");
  sequence.length(5);
  EXPECT_EQ(elements_of(sequence), hex("0102030000"));
  sequence.length(1);
  sequence.length(3);
  EXPECT_EQ(elements_of(sequence), hex("010000"));
  EXPECT_EQ(sequence.maximum(), 5U);
  EXPECT_THROW(sequence[3], CORBA_BAD_PARAM);
}

TEST(Sequences, ShrinkingKeepsStringsUntilTheBufferGoes) {
  auto sequence = strings({"a", "b", "c"});
  sequence.length(0);
  sequence.length(3);
  EXPECT_EQ(texts_of(sequence), (Texts{"a", "b", "c"}));
  sequence.length(1);
  sequence.length(8);
  sequence.length(2);
  EXPECT_EQ(texts_of(CORBA_StringSequence(sequence)), (Texts{"a", "<null>"}));
}

TEST(Sequences, AssignmentReusesABufferThatFits) {
  CORBA::Octet room[4] = {};
  CORBA_OctetSequence sequence(4, 0, room, false);
  sequence = octets("0102");
  EXPECT_EQ(sequence.data(), room);
  EXPECT_EQ(room[1], 2);
  sequence = octets("0102030405");
  EXPECT_TRUE(sequence.release());
  EXPECT_EQ(elements_of(sequence), hex("0102030405"));

  CORBA_OctetSequence copy;
  copy = CORBA_OctetSequence(4, 2, room, false);
  EXPECT_NE(copy.data(), room);
}

TEST(Sequences, SelfAssignmentChangesNothing) {
  auto sequence = strings({"a", "b"});
  auto& same = sequence;
  sequence = same;
  sequence = std::move(same);
  EXPECT_EQ(texts_of(sequence), (Texts{"a", "b"}));
}

TEST(Sequences, AppendingAnOwnElementSurvivesGrowth) {
  ItemSeq items;
  items.length(1);
  items[0].name = "first";
  items.append(items[0]);
  EXPECT_STREQ(items[1].name, "first");

  auto names = strings({"a"});
  names.append(names[0]);
  EXPECT_EQ(texts_of(names), (Texts{"a", "a"}));
}

TEST(Sequences, BorrowedElementsAreNeitherLostNorFreed) {
  char text[] = "mine";
  char* slots[] = {text};
  CORBA_StringSequence grown(1, 1, slots, false);
  grown.length(2);
  EXPECT_EQ(texts_of(grown), (Texts{"mine", "<null>"}));
  EXPECT_TRUE(grown.release());

  CORBA_StringSequence read(1, 1, slots, false);
  for (int pass = 0; pass < 2; ++pass) {
    Input in("00000001 00000004 'new' 00");
    in >> read;
    EXPECT_EQ(texts_of(read), Texts{"new"});
  }
  EXPECT_EQ(slots[0], text);

  Item item;
  item.name = "kept";
  ItemSeq items(1, 1, &item, false);
  items.length(2);
  EXPECT_STREQ(item.name, "kept");
  EXPECT_STREQ(items[0].name, "kept");
}

TEST(Sequences, EachOwnedSlotHoldsOneReference) {
  const Reference_var reference = new Reference{7};
  {
    ReferenceSeq sequence;
    sequence.length(2);
    sequence[0] = reference;
    sequence[1] = sequence[0];
    EXPECT_EQ(reference->count, 3);
    sequence.length(3);
    EXPECT_EQ(reference->count, 3);
    EXPECT_EQ(cdr_of(sequence), hex("03000000 07000000 07000000 00000000"));

    const ReferenceSeq copy = sequence;
    const Reference_var taken = copy[0];
    EXPECT_EQ(reference->count, 6);
    sequence[0] = nullptr;
    Input in("00000002 00000001 00000002");
    in >> sequence;
    EXPECT_EQ(reference->count, 4);
  }
  EXPECT_EQ(reference->count, 1);
}

TEST(Sequences, HashOrderAndReadableForm) {
  EXPECT_EQ(hash(octets("010203")), 3U);
  EXPECT_EQ(hash(strings({"a", "ab"})), 2U ^ 97U ^ 160U);
  EXPECT_EQ(compare(octets("0909"), octets("0102030405")), -3);
  EXPECT_GT(compare(octets("0180"), octets("0102")), 0);
  EXPECT_EQ(compare(octets(""), octets("")), 0);
  EXPECT_LT(compare(strings({"a", "b"}), strings({"a", "c"})), 0);

  EXPECT_EQ(printed(octets("41")),
            "SEQUENCE NAME: CORBA_OctetSequence\nNUM OF ELEMENTS: 1 \nELEMENT NUM: 0  = 65 \n");
  EXPECT_EQ(printed(strings({"a"})),
            "SEQUENCE NAME: CORBA_StringSequence\nNUM OF ELEMENTS: 1 \nELEMENT NUM: 0  = a\n");
  EXPECT_EQ((std::ostringstream() << strings({"a"})).str(), "1 2\"a\"\n");
}

TEST(Holders, KeepTheirValueWhenReadingFails) {
  Item_var item = new Item;
  item->name = "old";
  Input in("00000002 'a' 00 2020 00000001");
  EXPECT_THROW(in >> item, CORBA_MARSHAL);
  EXPECT_STREQ(item->name, "old");
  EXPECT_THROW(cdr_of(Item_var()), CORBA_BAD_PARAM);
  EXPECT_THROW(cdr_of(CORBA_OctetSequence_var()), CORBA_BAD_PARAM);
}

TEST(Holders, CopyValuesAndCountSharedSequences) {
  CORBA_OctetSequence_var first = new CORBA_OctetSequence(octets("01"));
  const CORBA_OctetSequence_var copy = first;
  const CORBA_OctetSequence_var shared = CORBA_OctetSequence::_duplicate(first);
  first[0] = 2;
  EXPECT_EQ(first.out(), nullptr);
  EXPECT_EQ(copy[0], 1);
  EXPECT_EQ(shared[0], 2);
}

}  // namespace
}  // namespace sample
