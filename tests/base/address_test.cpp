#include <iostream>

#include "tests/base/fixtures.h"
#include "tests/support/isolation.h"
#include "tests/support/sockets.h"

namespace test {
namespace {

TEST(Address, HashesAndComparesAsANumberWithTheFirstByteOnTop) {
  const DSAddr ten(2, "10.0.0.1"), home(2, "192.168.0.1");
  EXPECT_EQ(encoded(ten), kAddr + hex("0a000001 00000002"));
  EXPECT_EQ(ten.hash(), 0x0A000003U);
  EXPECT_EQ(ten.compare(DSAddr(5, "10.0.0.1")), -3);
  EXPECT_EQ(ten.compare(DSAddr(2, "10.0.1.1")), -256);
  EXPECT_GT(ten.compare(home), 0);
  EXPECT_LT(home.compare(ten), 0);
}

TEST(Address, KnowsTheMulticastRange) {
  EXPECT_TRUE(DSAddr(0, "224.0.0.1").isMulticast() && DSAddr(0, "239.255.255.255").isMulticast());
  EXPECT_FALSE(DSAddr(0, "223.255.255.255").isMulticast() || DSAddr(0, "240.0.0.1").isMulticast());
}

TEST(Address, LookUpsEndEvenWithoutAResolver) {
  EXPECT_STREQ(DSAddr(0, "localhost").ntoa(), "127.0.0.1");
  EXPECT_STREQ(DSAddr(0, "no-such-host.invalid").ntoa(), "255.255.255.255");
  EXPECT_STREQ(DSAddr(0, "192.0.2.77").hostName(), "192.0.2.77");
  EXPECT_EQ(DSAddr(0, 0U).hostName(), nullptr);
  EXPECT_THAT(standard_output_of([] { std::cout << DSAddr(0, "127.0.0.1"); }),
              testing::HasSubstr("Hostname: localhost"));
}

TEST(Address, RecognisesThisHost) {
  if (!has_own_network()) GTEST_SKIP() << "needs a host name of its own";
  EXPECT_TRUE(DSAddr(9) == DSAddr(9, "127.0.0.1"));
  EXPECT_FALSE(DSAddr(9, "127.0.0.2").isLocal());
  TcpListener listener;
  EXPECT_TRUE(DSAddr::isPeerLocal(TcpStream::connect(listener.port()).fd()));
  EXPECT_FALSE(DSAddr::isPeerLocal(listener.fd()));
}

}  // namespace
}  // namespace test
