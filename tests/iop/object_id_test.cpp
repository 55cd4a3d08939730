/*
 * Checks the object ids that are stored inside object keys: their encoding, decoding, hash and
 * order, and the TAVUtil functions that build keys and take them apart. A key starts with a
 * byte-order octet and the letters KWF, followed by a kind number and the fields of that kind.
 * Decoding goes through decode(), which gives an empty pointer for a key it does not accept
 * instead of throwing.
 */
#include "orblib/tav/src/iop/object_id.h"

#include <gtest/gtest.h>

#include "orblib/base/src/process/scope.h"
#include "orblib/tav/src/containers/var.h"
#include "orblib/tav/src/iop/util.h"
#include "tests/support/octets.h"

namespace {

using namespace test;

TAV_var<TAVObjectId> decode(const Bytes& key) { return TAVObjectId::convert(octets(key)); }

// The id is held by reference, so the ids must be named objects that outlive the table; a
// temporary would be gone before the loop reads it.
struct Form {
  const TAVObjectId& id;
  Bytes big;
  Bytes little;
  std::uint32_t hash;
};

// The hash combines the fields by exclusive or. For the persistent id, 'a' shifted left by one is
// 0xc2, with 'b' that gives 0xa0, and with the name 'n' 0xce. The service id adds the length 2 of
// its data and then the octets 1 and 4.
TEST(ObjectId, EveryKindHasItsKeyInBothOrders) {
  const TAVPersistentId persistent("ab", "n");
  const TAVTransientId transient("a", 7, 0x100);
  const TAVKeyId number(7);
  const TAVServiceId service("s", octets(hex("0104")));
  const Form forms[] = {
      {persistent, hex("00'KWF' 00000000 00000003 'ab'00 20 00000002 'n'00"),
       hex("01'KWF' 00000000 03000000 'ab'00 20 02000000 'n'00"), ('a' << 1) ^ 'b' ^ 'n'},
      {transient, hex("00'KWF' 00000001 00000002 'a'00 2020 00000007 00000100"),
       hex("01'KWF' 01000000 02000000 'a'00 2020 07000000 00010000"), 'a' ^ 7 ^ 0x100},
      {number, hex("00'KWF' 00000003 00000007"), hex("01'KWF' 03000000 07000000"), 7},
      {service, hex("00'KWF' 00000004 00000002 's'00 2020 00000002 0104"),
       hex("01'KWF' 04000000 02000000 's'00 2020 02000000 0104"), 's' ^ 2 ^ 1 ^ 4},
  };
  for (const Form& form : forms) {
    SCOPED_TRACE(to_hex(form.big));
    // Encoding uses host order, which is why only the little-endian form is compared here, while
    // both forms must decode.
    EXPECT_EQ(bytes_of(*CORBA_OctetSequence_var(form.id.convert())), form.little);
    EXPECT_EQ(hash(form.id), form.hash);
    // The third key has an octet too many, which the decoder ignores.
    for (const Bytes& key : {form.big, form.little, form.big + hex("ff")}) {
      ASSERT_TRUE(decode(key));
      EXPECT_EQ(compare(*decode(key), form.id), 0);
    }
    // Too few octets are not forgiven: each proper prefix, the empty one included, decodes to
    // nothing.
    for (std::size_t size = 0; size < form.big.size(); ++size) {
      EXPECT_FALSE(decode(bytes_of(form.big.data(), size))) << size;
    }
  }
}

// In turn: other letters, the kinds 2 and 5, for which there is no id here, and a string length
// far beyond the end of the key.
TEST(ObjectId, ForeignKeysDecodeToNothing) {
  for (const char* key : {"00'KWX' 00000003 00000007", "00'KWF' 00000002 00000007",
                          "00'KWF' 00000005 00000007", "00'KWF' 00000000 ffffffff"}) {
    const CORBA_OctetSequence foreign = octets(hex(key));
    EXPECT_FALSE(decode(hex(key))) << key;
    EXPECT_FALSE(TAVUtil::is_key(&foreign) || TAVUtil::is_persistent_key(foreign)) << key;
  }
  // This check is wider than decoding, as it accepts kind 2. It still wants the whole field after
  // the kind, so the eleven octets of the next line fail.
  EXPECT_TRUE(TAVUtil::is_merovan_key(octets(hex("00'KWF' 00000002 00000007"))));
  EXPECT_FALSE(TAVUtil::is_merovan_key(octets(hex("00'KWF' 00000003 000000"))));
}

// Both strings have length 0, which the flag turns into null; the decoded id must equal one built
// with defaults.
TEST(ObjectId, NullStringsOfAPeerBecomeEmpty) {
  const base::ScopedValue null_strings(cdr::null_strings, true);
  EXPECT_EQ(compare(*decode(hex("00'KWF' 00000000 00000000 00000000")), TAVPersistentId()), 0);
}

// The kind decides first, so the persistent id with "b" comes before the transient one with "a".
// Within a kind the fields count from left to right: ("a", 2, 0) follows ("a", 1, 9). Neighbours
// are compared both ways round, so the sign has to flip with the arguments.
TEST(ObjectId, OrdersByTypeThenByField) {
  const TAV_var<TAVObjectId> rising[] = {new TAVPersistentId("a", "y"),
                                         new TAVPersistentId("a", "z"),
                                         new TAVPersistentId("b", "a"),
                                         new TAVTransientId("a", 1, 8),
                                         new TAVTransientId("a", 1, 9),
                                         new TAVTransientId("a", 2, 0),
                                         new TAVTransientId("b", 0, 0),
                                         new TAVKeyId(1),
                                         new TAVKeyId(2),
                                         new TAVServiceId("a", octets({1})),
                                         new TAVServiceId("a", octets({2})),
                                         new TAVServiceId("b")};
  for (std::size_t i = 1; i < std::size(rising); ++i) {
    EXPECT_LT(compare(*rising[i - 1], *rising[i]), 0) << i;
    EXPECT_GT(compare(*rising[i], *rising[i - 1]), 0) << i;
  }
}

// A null object name is stored as an empty string. A key of one kind handed to the function for
// the other is refused with BAD_PARAM and not read as if its fields fitted.
TEST(ObjectId, KeysAreTakenApartOnlyAsTheirOwnKind) {
  const CORBA_OctetSequence_var persistent = TAVUtil::make_persistent_key("IDL:A:1.0", nullptr);
  const CORBA_OctetSequence_var service = TAVUtil::make_service_key("svc", octets({1, 2}));
  EXPECT_FALSE(TAVUtil::is_key(persistent));
  EXPECT_TRUE(TAVUtil::is_key(service));

  CORBA_String_var repid;
  CORBA_String_var name;
  CORBA_OctetSequence id;
  TAVUtil::extract_persistent_key(*persistent, repid.out(), name.out());
  EXPECT_STREQ(repid, "IDL:A:1.0");
  EXPECT_STREQ(name, "");
  TAVUtil::extract_service_key(*service, name.out(), id);
  EXPECT_STREQ(name, "svc");
  EXPECT_EQ(bytes_of(id), hex("0102"));

  EXPECT_THROW(TAVUtil::extract_persistent_key(*service, repid.out(), name.out()), CORBA_BAD_PARAM);
  EXPECT_THROW(TAVUtil::extract_service_key(*persistent, name.out(), id), CORBA_BAD_PARAM);
}

}  // namespace
