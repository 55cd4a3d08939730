#include "orblib/base/src/collections/wrapper.h"
#include "tests/base/fixtures.h"
#include "tests/support/collisions.h"

namespace test {
namespace {

void add_letters(DSCollection& collection, std::string_view letters) {
  for (const char letter : letters) {
    collection.add(*base::make_ref<TAVString>(std::string(1, letter).c_str()));
  }
}

TEST(Ordered, InsertsAndRemovesByPlaceAndByEquality) {
  DSOrderedCltn list(2);
  add_letters(list, "aba");
  list.addFirst(*new TAVString("<"));
  list.addAfter(TAVString("a"), *new TAVString("+"));
  list.addBefore(TAVString("b"), *new TAVString("-"));
  TAVString absent("?");
  EXPECT_EQ(list.addAfter(absent, absent), nullptr);
  EXPECT_EQ(texts(list), "<a+-ba");
  EXPECT_EQ(list.capacity(), 8U);
  EXPECT_EQ(list.occurrencesOf(TAVString("a")), 2U);

  EXPECT_FALSE(list.removeSame(TAVString("b")) || list.removeAt(-1) || list.at(6));
  EXPECT_TRUE(list.remove(TAVString("a")) && list.removeFirst() && list.removeSame(*list.at(1)));
  EXPECT_EQ(texts(list), "+ba");
  EXPECT_EQ(list.compare(DSOrderedCltn()), 3);
  DSIterator cursor(list);
  cursor.next();
  cursor.reset();
  EXPECT_EQ(cursor.next(), list.first());
  list.removeAll();
  EXPECT_FALSE(list.removeLast() || list.first() || list.last());
}

TEST(Ordered, ATransmittedCapacityIsOnlyAHint) {
  const auto capacity_read = [](std::size_t sent) {
    Memory stream(kOrdered + word(sent) + word(2) + kAddr + word(0) + word(0) + back_reference(1));
    const auto list = stream.read_counted<DSOrderedCltn>();
    EXPECT_EQ(list->size(), 2U);
    return list->capacity();
  };
  EXPECT_EQ(capacity_read(16), 16U);
  EXPECT_EQ(capacity_read(0), 2U);
  EXPECT_LT(capacity_read(0xFFFFFFFF), 10'000U);
}

template <class Collection>
void expect_sound_assignment() {
  Collection collection, other;
  add_letters(collection, "ab");
  const Collection& same = collection;
  collection = same;
  other = collection;
  EXPECT_EQ(other.size(), 2U);
  EXPECT_EQ((*other.begin()).references(), 2U);

  auto* nested = new Collection;
  add_letters(*nested, "z");
  collection.add(*nested);
  collection = *nested;
  EXPECT_EQ(texts(collection), "z");
}

TEST(Collections, AssignmentSharesElementsAndSurvivesAliasing) {
  expect_sound_assignment<DSOrderedCltn>();
  expect_sound_assignment<DSSet>();
}

TEST(Set, TravelsInSlotOrderAndIsResizedByItsReader) {
  // Of 32 slots, "a" is at home in 30, "b" in 18 and "c" in 5.
  DSSet set(16);
  add_letters(set, "abca");
  const Bytes wire = kSet + word(32) + word(3) + kTAVString + hex("00000002 'c' 000000") +
                     class_number(1) + hex("00000002 'b' 000000") + class_number(1) +
                     hex("00000002 'a' 000000");
  EXPECT_EQ(to_hex(encoded(set)), to_hex(wire));

  const auto read = Memory(wire).read_counted<DSSet>();
  EXPECT_EQ(read->capacity(), 8U);
  EXPECT_EQ(texts(*read), "cba");
  EXPECT_EQ(read->hash(), 3U ^ 'a' ^ 'b' ^ 'c');
  EXPECT_NE(set.compare(*read), 0);
  EXPECT_EQ(DSSet(set).compare(*read), 0);
}

TEST(Set, GrowsFourfoldWhenItsLastSlotIsFilled) {
  DSSet tiny(0), set(16);
  add_letters(tiny, "a");
  EXPECT_EQ(tiny.capacity(), 4U);
  for (int port = 0; port < 32; ++port) {
    EXPECT_EQ(set.capacity(), 32U);
    set.add(*new DSAddr(port, 0U));
  }
  EXPECT_EQ(set.capacity(), 128U);
  for (int port = 0; port < 32; ++port) EXPECT_TRUE(set.remove(DSAddr(port, 0U)));
  EXPECT_TRUE(set.isEmpty());
}

TEST(Set, RemovalKeepsCollidingElementsReachable) {
  const auto colliding = [](int n) { return DSAddr(n, htonl(n)); };
  DSSet set(16);
  for (int n = 0; n < 4; ++n) set.add(*new DSAddr(colliding(n)));
  EXPECT_EQ(set.findIndexOf(colliding(1)), 31);
  EXPECT_TRUE(set.remove(*set.findObjectWithKey(colliding(0))));
  EXPECT_FALSE(set.remove(colliding(0)));
  for (int n = 1; n < 4; ++n) EXPECT_EQ(set.findIndexOf(colliding(n)), (33 - n) % 32);
}

TEST(Set, KeepsItsSlotsWhenManyElementsShareAHash) {
  // They take the slots down from their common home, in the order in which they come.
  constexpr unsigned int kCount = 100;
  DSSet set(kCount);
  std::vector<base::Ref<TAVString>> texts;
  for (unsigned int n = 0; n <= kCount; ++n) {
    texts.push_back(base::make_ref<TAVString>(colliding_text(n).c_str()));
  }
  EXPECT_EQ(texts[0]->hash(), texts[kCount]->hash());
  for (unsigned int n = 0; n < kCount; ++n) EXPECT_EQ(set.add(*texts[n]), texts[n].get());
  const unsigned int home = set.h(texts[0]->hash());
  const auto slot = [&](unsigned int n) { return static_cast<int>((home - n) % 256); };
  EXPECT_EQ(set.capacity(), 256U);
  for (unsigned int n = 0; n < kCount; ++n) EXPECT_EQ(set.findIndexOf(*texts[n]), slot(n)) << n;
  EXPECT_EQ(set.findIndexOf(*texts[kCount]), slot(kCount));

  // An equal text, the last of the run, finds the element and is not added.
  const TAVString again(colliding_text(kCount - 1).c_str());
  EXPECT_EQ(set.add(const_cast<TAVString&>(again)), texts[kCount - 1].get());
  EXPECT_EQ(set.findObjectWithKey(again), texts[kCount - 1].get());
  EXPECT_EQ(set.size(), kCount);

  // Taking out the first moves each of the others up one slot, and a newcomer ends the run.
  EXPECT_EQ(set.remove(*texts[0]), 1);
  EXPECT_EQ(set.remove(*texts[0]), 0);
  for (unsigned int n = 1; n < kCount; ++n) EXPECT_EQ(set.findIndexOf(*texts[n]), slot(n - 1)) << n;
  set.add(*texts[kCount]);
  EXPECT_EQ(set.findIndexOf(*texts[kCount]), slot(kCount - 1));
  EXPECT_EQ(set.findObjectWithKey(*texts[0]), nullptr);

  // A reader and a copy lay them out alike.
  const auto read = Memory(encoded(set)).read_counted<DSSet>();
  EXPECT_EQ(read->compare(DSSet(set)), 0);
  EXPECT_EQ(read->size(), kCount);
}

TEST(Set, ForgetsAnElementWhoseTextChangedWhileItWasHeld) {
  // Past the first few elements of a run, a search goes by the texts' fingerprints.
  constexpr unsigned int kCount = 40;
  const auto text = [](unsigned int n) { return TAVString(colliding_text(n).c_str()); };
  DSSet set(kCount);
  for (unsigned int n = 0; n < kCount; ++n) set.add(*new TAVString(text(n)));
  ASSERT_NE(set.findObjectWithKey(text(kCount - 1)), nullptr);

  // The set holds the only reference, so the element is gone with its removal.
  auto& first = dynamic_cast<TAVString&>(*set.findObjectWithKey(text(0)));
  first = colliding_text(kCount).c_str();
  EXPECT_EQ(set.remove(first), 1);
  EXPECT_EQ(set.findObjectWithKey(text(0)), nullptr);
  EXPECT_EQ(set.findObjectWithKey(text(kCount)), nullptr);
  EXPECT_EQ(set.size(), kCount - 1);
  for (unsigned int n = 1; n < kCount; ++n) EXPECT_NE(set.findObjectWithKey(text(n)), nullptr) << n;
}

TEST(Set, Algebra) {
  DSSet left(16), right(16);
  add_letters(left, "ab");
  add_letters(right, "bc");
  EXPECT_EQ(texts(*base::Ref(left.intersectionOf(right))), "b");
  EXPECT_EQ(texts(*base::Ref(left.differenceOf(right))), "a");
  const base::Ref both(left.unionOf(right));
  EXPECT_EQ(texts(*both), "cba");
  EXPECT_EQ(both->capacity(), 128U);
  EXPECT_EQ(both->findObjectWithKey(TAVString("b")), left.findObjectWithKey(TAVString("b")));
}

TEST(Dictionary, FindsPairsByBareKeysAndKeepsTheFirst) {
  DSDictionary map(16);
  const auto put = [&map](const char* key, const char* value) {
    return map.addAssoc(*new TAVString(key), *new TAVString(value)) != nullptr;
  };
  EXPECT_TRUE(put("a", "v") && put("b", "v") && put("c", "w"));
  EXPECT_FALSE(put("a", "other"));
  TAVString a("a");
  EXPECT_TRUE(*map.atKey(a) == TAVString("v"));
  EXPECT_EQ(map.occurrencesOf(TAVString("v")), 2U);
  EXPECT_FALSE(map.add(a) || map.remove(a));

  const auto copy = Memory(encoded(map)).read_counted<DSDictionary>();
  EXPECT_EQ(copy->compare(map), 0);
  EXPECT_TRUE(map.removeKey(a));
  EXPECT_FALSE(map.removeKey(a) || map.includesKey(a) || map.atKey(a));
  put("a", "changed");
  EXPECT_NE(copy->compare(map), 0);
}

TEST(Wrapper, KeepsAWholeAddressBehindAHandle) {
  const auto wrap = [](std::uintptr_t n) { return DSWrapper(reinterpret_cast<void*>(n)); };
  const DSWrapper low = wrap(0x1'0000'1000), high = wrap(0x2'0000'1000);
  EXPECT_EQ(low.hash(), high.hash());
  EXPECT_LT(low.compare(high), 0);
  EXPECT_TRUE(equal(Object(Memory(encoded(low)).readTransObj()), low));
  EXPECT_TRUE(equal(Object(Memory(encoded(high)).readTransObj()), high));

  Memory foreign(hex("':' 000000 0000000c 'DSWrapper' 000000 deadbeef"));
  EXPECT_EQ(foreign.read_counted<DSWrapper>()->address(), nullptr);
}

}  // namespace
}  // namespace test
