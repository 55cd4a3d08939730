/*
 * Checks how object references are packed into profiles, turned into IOR strings and read back,
 * and how host names become socket addresses. Most tests go through TAVUtil and compare with
 * octets or text written out by hand; those for parsing build their input with the wire helpers in
 * both byte orders. Input that cannot be understood has to end in a CORBA exception, with
 * INV_OBJREF as the usual one.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <initializer_list>

#include "orblib/tav/src/iop/util.h"
#include "tests/support/giop_wire.h"
#include "tests/support/octets.h"

namespace {

using namespace test;

// Keeps the given order, which the tests rely on when they index profiles, and leaves the type id
// at its default.
IOP::IOR ior_of(std::initializer_list<IOP::TaggedProfile> profiles) {
  IOP::IOR ior;
  for (const IOP::TaggedProfile& profile : profiles) ior.profiles.append(profile);
  return ior;
}

// The component is in the body from the start, but under the default version 1.0 the encoding
// stops after the object key. With minor version 1 the same body gains three octets of fill, a
// count of 1, tag 0x14, length 1 and the octet 07.
TEST(Profile, ComponentsTravelOnlyAfterVersionOnePointZero) {
  IIOP::ProfileBody body;
  body.host = "h";
  body.port = 0x1234;
  body.object_key = octets({9});
  body.components.append(IOP::TaggedComponent{IOP::TAG_SSL_SEC_TRANS, octets({7})});
  EXPECT_EQ(bytes_of(IIOP::make_profile(body).profile_data),
            hex("01 0100 20 02000000 'h'00 3412 01000000 09"));
  body.iiop_version.minor = 1;
  EXPECT_EQ(bytes_of(IIOP::make_profile(body).profile_data),
            hex("01 0101 20 02000000 'h'00 3412 01000000 09 202020 01000000 14000000 01000000 07"));
}

// The leading 00 marks the encapsulation as big-endian. Its last octet is component data, so each
// shorter prefix is incomplete and must be refused as a whole.
TEST(Profile, IsReadWholeOrRefused) {
  const Bytes data =
      hex("00 0101 20 00000002 'h'00 1234 00000001 09 202020 00000001 00000014 00000001 07");
  IIOP::ProfileBody body;
  TAVUtil::convert(octets(data), body);
  EXPECT_STREQ(body.host, "h");
  EXPECT_EQ(body.port, 0x1234);
  EXPECT_EQ(body.components[0].tag, IOP::TAG_SSL_SEC_TRANS);
  for (std::size_t size = 0; size < data.size(); ++size) {
    EXPECT_THROW(TAVUtil::convert(octets(bytes_of(data.data(), size)), body), CORBA_INV_OBJREF);
  }
}

// The lookup passes over the profile without an address and takes the second one. Replacing
// changes the port from 1 to 2 but keeps the TAG_SSL_IOP tag and the position.
TEST(Profile, IsFoundAndReplacedInsideAReference) {
  const IOP::TaggedProfile other{IOP::TAG_MULTIPLE_COMPONENTS, octets({1})};
  IOP::IOR ior = ior_of({other, {IOP::TAG_SSL_IOP, iiop_profile(1).profile_data}});
  IIOP::ProfileBody body;
  TAVUtil::convert(ior, body);
  ++body.port;
  TAVUtil::replace(ior, body);
  EXPECT_EQ(ior.profiles[1].tag, IOP::TAG_SSL_IOP);
  EXPECT_EQ(IIOP::body_of(ior.profiles[1]).port, 2);

  IOP::IOR without = ior_of({other});
  EXPECT_THROW(TAVUtil::convert(without, body), CORBA_INV_OBJREF);
  // With no address on either side there is nothing to match, so such a reference does not even
  // equal itself.
  EXPECT_FALSE(TAVUtil::is_same_addr(without, without));
  // Finding no profile to replace, this adds one. The body still has port 2, as the failed
  // conversion above did not change it.
  TAVUtil::replace(without, body);
  EXPECT_TRUE(TAVUtil::is_same_addr(without, ior_of({iiop_profile(2)})));
  EXPECT_FALSE(TAVUtil::is_same_addr(without, ior_of({iiop_profile(3)})));
  EXPECT_FALSE(TAVUtil::is_same_addr(without, ior_of({iiop_profile(2, "127.0.0.2")})));
}

// Only the low 16 bits of the port travel: 0x11234 is written as 3412, which is 0x1234. The
// profile length 0x11 counts the 17 octets of the last row.
TEST(IorString, IsLowerCaseHexadecimalOfTheEncapsulation) {
  const IOP::IOR_var ior = TAVUtil::make_iiop_ior(octets({0xab}), "T", "h", 0x11234);
  EXPECT_STREQ(CORBA_String_var(TAVUtil::to_string(*ior)),
               "IOR:01202020"
               "0200000054002020"
               "010000000000000011000000"
               "01010020020000006800341201000000ab");
}

TEST(IorString, IsParsedInEitherOrderAndCase) {
  for (const wire::Order order : wire::kBothOrders) {
    // The extra f leaves one digit without a partner, and the parser has to ignore it.
    std::string text = wire::to_ior_string({"IDL:A:1.0", "host", 2000, {0xab}}, order) + "f";
    for (char& digit : text) digit = static_cast<char>(std::toupper(digit));
    const IOP::IOR_var ior = TAVUtil::to_ior(text.c_str());
    const IIOP::ProfileBody body = IIOP::body_of(ior->profiles[0]);
    EXPECT_STREQ(ior->type_id, "IDL:A:1.0");
    EXPECT_STREQ(body.host, "host");
    EXPECT_EQ(body.port, 2000);
    EXPECT_EQ(bytes_of(body.object_key), hex("ab"));
  }
}

TEST(IorString, MalformedOnesAreRefused) {
  // In turn: null, empty, no colon, a prefix in lower case, a character that is no digit, a sign
  // that a number parser might accept, a lone order octet, and a type id and a profile count of
  // 0xffffffff.
  for (const char* text :
       {static_cast<const char*>(nullptr), "", "IOR", "ior:00202020000000010020202000000000",
        "IOR:0g202020000000010020202000000000", "IOR:-0202020000000010020202000000000", "IOR:00",
        "IOR:00202020ffffffff", "IOR:002020200000000100202020ffffffff"}) {
    EXPECT_THROW(TAVUtil::to_ior(text), CORBA_INV_OBJREF) << (text ? text : "null");
  }
  // A prefix with nothing behind it is reported differently, as MARSHAL.
  EXPECT_THROW(TAVUtil::to_ior("IOR:"), CORBA_MARSHAL);
}

// Converts each host to a socket address and back. A null or empty host becomes the wildcard
// address. The port goes in and comes out in host order, while sin_port holds it in network order.
TEST(Address, OfAHostIsAnyLoopbackOrItsOwn) {
  const std::pair<const char*, const char*> cases[] = {{nullptr, "0.0.0.0"},
                                                       {"", "0.0.0.0"},
                                                       {"localhost", "127.0.0.1"},
                                                       {"127.0.0.9", "127.0.0.9"}};
  for (const auto& [host, expected] : cases) {
    sockaddr_in address{};
    TAVUtil::convert(host, 1234, address);
    unsigned short port = 0;
    EXPECT_STREQ(CORBA_String_var(TAVUtil::convert(address, port)), expected);
    EXPECT_EQ(port, 1234);
    EXPECT_EQ(address.sin_port, htons(1234));
  }
}

// The top-level name invalid is reserved and does not resolve. The plain lookup answers with null,
// the conversion throws.
TEST(Address, OfAnUnknownNameIsRefused) {
  sockaddr_in address{};
  EXPECT_EQ(TAVUtil::ip_addr("nowhere.invalid"), nullptr);
  EXPECT_THROW(TAVUtil::convert("nowhere.invalid", 1, address), CORBA_COMM_FAILURE);
}

}  // namespace
