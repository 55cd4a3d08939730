// The ORB's work on profiles and reference strings.

#include <gtest/gtest.h>

#include <iostream>

#include "orblib/corba.h"
#include "orblib/tav/src/iop/iiop.h"
#include "tests/support/bytes.h"

namespace {

using test::hex;

// The factory's ORB is dereferenced unchecked, so one must exist for this tag.
TAVORB& orb() { return *TAVORBFactory::orb_for(IOP::TAG_INTERNET_IOP); }

IOP::TaggedProfile profile_of(const test::Bytes& data, CORBA::ULong tag = IOP::TAG_INTERNET_IOP) {
  return {tag, CORBA_OctetSequence::copy_of(data.data(), data.size())};
}

// Copies the octets into the type that hex returns, so that the two can be compared.
test::Bytes bytes_of(const CORBA_OctetSequence& octets) { return {octets.begin(), octets.end()}; }

TEST(Orb, NamesAnObjectInALocatorProfile) {
  const IOP::IOR_var ior = orb().make_ior("A", "bc", "127.0.0.2");

  EXPECT_STREQ(ior->type_id, "A");
  // Stops the test here on a wrong count, since the next lines index the first profile.
  ASSERT_EQ(ior->profiles.length(), 1u);
  EXPECT_EQ(ior->profiles[0].tag, 0x54415600u);
  EXPECT_EQ(bytes_of(ior->profiles[0].profile_data),
            hex("01 0100 20 0a000000 '127.0.0.2' 00 0000 17000000"
                "01 'KWF' 00000000 02000000 'A' 00 2020 03000000 'bc' 00"));
}

TEST(Orb, RefusesToBindOnAHostThatDoesNotResolve) {
  // No name can have an empty label, so the resolver asks nobody.
  EXPECT_THROW(orb().bind("IDL:A:1.0", nullptr, "no..host"), CORBA_BAD_PARAM);
}

TEST(Orb, ReplacesOnlyTheKeyOfAProfile) {
  const IOP::TaggedProfile given = profile_of(
      hex("00 0101 00 00000002 'h' 00 07d0 00000001 'k' 000000 00000001 00000009 00000000"),
      IOP::TAG_SSL_IOP);

  // The result is a new profile. Reading the old key from given afterwards shows that the input
  // was not changed.
  const auto changed = orb().replace_profile_key(given, CORBA_OctetSequence::copy_of("next", 4));

  EXPECT_EQ(bytes_of(*CORBA_OctetSequence_var(orb().object_key(given))), hex("'k'"));
  // The tag is carried over from the input; it is not reset to the one that profile_of uses by
  // default.
  EXPECT_EQ(changed.tag, IOP::TAG_SSL_IOP);
  EXPECT_EQ(bytes_of(changed.profile_data),
            hex("01 0101 20 02000000 'h' 00 d007 04000000 'next' 01000000 09000000 00000000"));
  // Data that ends too early to hold a key must raise and not give an empty key.
  EXPECT_THROW(orb().object_key(profile_of(hex("00 0100"))), CORBA_INV_OBJREF);
}

TEST(Orb, PrintsTheAddressOfAProfile) {
  const auto printed = [](const char* host, CORBA::UShort port) {
    IIOP::ProfileBody body;
    body.host = host;
    body.port = port;
    testing::internal::CaptureStdout();
    TAVostream out(std::cout);
    orb().pretty_print(out, IIOP::make_profile(body));
    // The capture works on the file descriptor, so text still in the stream's buffer would be
    // missing from the result.
    std::cout.flush();
    return testing::internal::GetCapturedStdout();
  };

  EXPECT_EQ(printed("h", 2000), "Host: h Port: 2000 ");
  EXPECT_EQ(printed("h", 0), "Host: h Port: <BROADCAST>\n");
  // Ports 0 and 255 both print as broadcast and end the line, while an ordinary port ends with a
  // space. An empty host prints nothing at all.
  EXPECT_EQ(printed("h", 255), "Host: h Port: <BROADCAST>\n");
  EXPECT_EQ(printed("", 2000), "");
}

TEST(Orb, StringifiesNil) {
  const CORBA_String_var text = orb().object_to_string(nullptr);

  EXPECT_STREQ(text, "IOR:01202020010000000020202000000000");
  // A nil reference reads back as a null pointer without an exception. The prefix is
  // case-sensitive, so the lower-case form below is refused.
  EXPECT_EQ(orb().string_to_object(text), nullptr);
  EXPECT_THROW(orb().string_to_object("ior:00"), CORBA_INV_OBJREF);
}

}  // namespace
