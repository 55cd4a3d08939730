/*
 * Checks the open-addressing dictionary against a standard map and then pins down its slot order,
 * growth, sizing and failures. Several tests use keys that differ only above bit 32, since these
 * share a home slot and force probing. The expected slots and capacities are exact, so a change to
 * the hash, the probe direction or the load limit has to be matched here.
 */
#include "orblib/tav/src/containers/dictionary.h"

#include <gmock/gmock.h>

#include <map>
#include <random>
#include <vector>

#include "orblib/CORBA/src/basic/string_var.h"
#include "orblib/CORBA/src/exceptions/system_exceptions.h"
#include "orblib/tav/src/containers/unique_id.h"

namespace {

using testing::ElementsAre;
using Numbers = TAVDictionary<TAVUniqueId, int>;

// The shift is defined only where uintptr_t has more than 32 bits.
constexpr std::uintptr_t kBit32 = std::uintptr_t{1} << 32;

std::vector<int> values_of(const Numbers& dictionary) {
  std::vector<int> values;
  // The iterator starts before the first entry, so it is advanced before each read. Values come in
  // slot order, not in order of insertion.
  for (Numbers::Iterator walk(dictionary); ++walk;) values.push_back(walk.value());
  return values;
}

TEST(Dictionary, AgreesWithAMapOnKeysThatDifferOnlyAboveBit32) {
  // The seed is fixed, so a failing step can be repeated.
  std::mt19937 chance(20261226);
  Numbers dictionary;
  std::map<std::uintptr_t, int> model;
  for (int step = 0; step < 20000; ++step) {
    const std::uintptr_t low = chance() % 150;
    const std::uintptr_t key = low + chance() % 4 * kBit32;
    const auto known = model.find(key);
    ASSERT_EQ(dictionary.includesKey(key), known != model.end());
    // A missing key is added. A known one is replaced or removed through either form of removeKey,
    // each with a chance of about a third.
    if (known == model.end()) {
      dictionary.add(key, model[key] = step);
    } else if (chance() % 3 == 0) {
      ASSERT_EQ(dictionary.replace(key, step), std::exchange(known->second, step));
    } else if (int taken = -1; chance() % 2 == 0) {
      ASSERT_TRUE(dictionary.removeKey(key, taken));
      ASSERT_EQ(taken, model.extract(known).mapped());
    } else {
      ASSERT_EQ(dictionary.removeKey(key), model.extract(known).mapped());
    }
    ASSERT_EQ(dictionary.count(), model.size());
  }
  std::map<std::uintptr_t, int> walked;
  for (const auto& [key, value] : dictionary) walked[key.id()] = value;
  EXPECT_EQ(walked, model);
}

TEST(Dictionary, ProbesDownwardsAroundSlotZeroAndClosesTheGapOfARemoval) {
  // Key 1 has home slot 19 of 32; the other three all have slot 0.
  Numbers dictionary;
  dictionary.add(0, 1);
  dictionary.add(kBit32, 2);
  dictionary.add(2 * kBit32, 3);
  dictionary.add(1, 4);
  EXPECT_EQ(dictionary.findIndexOf(1), 19U);
  // Slot 0 is taken by the first key, so the next two go down to 31 and 30. The walk meets slots
  // 0, 19, 30 and 31.
  EXPECT_THAT(values_of(dictionary), ElementsAre(1, 4, 3, 2));

  dictionary.removeKey(0);
  EXPECT_THAT(values_of(dictionary), ElementsAre(2, 4, 3));
  // The entry in slot 31 has moved to 0 and this one from 30 to 31. Left behind an empty slot,
  // they could no longer be found by probing.
  EXPECT_EQ(dictionary.findIndexOf(2 * kBit32), 31U);
}

TEST(Dictionary, GrowsFourfoldPastNineTenthsAndNeverShrinks) {
  Numbers dictionary;
  std::vector<std::uint32_t> grew_at;
  for (std::uintptr_t key = 0; key < 2000; ++key) {
    const auto before = dictionary.capacity();
    dictionary.add(key, 0);
    if (dictionary.capacity() != before) grew_at.push_back(dictionary.count());
  }
  // Nine tenths of 32 slots is 28.8, so entry 29 brings 128 slots; 115.2, 460.8 and 1843.2 give
  // the other limits.
  EXPECT_THAT(grew_at, ElementsAre(29, 116, 461, 1844));

  dictionary.removeAll();
  EXPECT_EQ(dictionary.capacity(), 8192U);
  EXPECT_THAT(values_of(dictionary), ElementsAre());
}

TEST(Dictionary, IsSizedToTwiceTheNextPowerOfTwo) {
  Numbers dictionary;
  for (const auto& [entries, slots] : {std::pair{1U, 2U}, {3, 8}, {16, 32}, {17, 64}}) {
    EXPECT_EQ(dictionary.setCapacity(entries), slots);
    // A duplicate key raises, so from the second round on this also shows that setCapacity dropped
    // the old entry. The reSize below must keep it.
    dictionary.add(7, 1);
    dictionary.reSize(64);
    EXPECT_EQ(dictionary.capacity(), 128U);
    EXPECT_EQ(dictionary.atKey(7), 1);
  }
}

TEST(Dictionary, RaisesForDuplicateAndMissingKeysAndChangesNothing) {
  TAVDictionary<CORBA_String_var, int> dictionary;
  dictionary.add("one", 1);
  dictionary.add(nullptr, 0);

  EXPECT_THROW(dictionary.add("one", 2), CORBA_BAD_PARAM);
  // The null key added above is not the same key as the empty string.
  EXPECT_THROW(dictionary.atKey(""), CORBA_OBJECT_NOT_EXIST);
  EXPECT_THROW(dictionary.replace("two", 2), CORBA_OBJECT_NOT_EXIST);
  EXPECT_THROW(dictionary.removeKey("two"), CORBA_OBJECT_NOT_EXIST);

  int value = 7;
  EXPECT_FALSE(dictionary.atKey("two", value));
  EXPECT_FALSE(dictionary.removeKey("two", value));
  EXPECT_EQ(value, 7);
  EXPECT_EQ(dictionary.atKey("one"), 1);
  EXPECT_EQ(dictionary.count(), 2U);
}

}  // namespace
