#include <cstdlib>
#include <map>

#include "orblib/base/src/collections/wrapper.h"
#include "orblib/base/src/net/udp_stream.h"
#include "tests/base/fixtures.h"
#include "tests/support/isolation.h"
#include "tests/support/process.h"
#include "tests/support/sockets.h"

namespace test {
namespace {

using testing::ElementsAre;
using testing::Pair;

/// The printed form of each interface, by its address. Takes over the table.
std::map<std::string, std::string> listing(DSDictionary* table) {
  std::map<std::string, std::string> lines;
  const base::Ref owner(table);
  if (!owner) return lines;
  for (DSResource& entry : *table) {
    const auto& pair = dynamic_cast<DSAssoc&>(entry);
    std::ostringstream text;
    text << *static_cast<DSLocalAddr*>(dynamic_cast<DSWrapper&>(*pair.value()).address());
    lines[dynamic_cast<DSAddr&>(*pair.key()).ntoa()] = text.str();
  }
  return lines;
}

class Broadcast : public testing::Test {
 protected:
  void use_file(const std::string& content) {
    setenv("BEACON_LOCAL_FILE", folder.write("interfaces", content).c_str(), 1);
  }

  const KSString message{"anyone?"};
  TempDir folder;
  KSudpstream stream;
};

TEST_F(Broadcast, ReachesEveryEntryOfTheFileAtTheFirstPort) {
  const std::uint16_t port = free_port();
  UdpSocket first({"127.0.1.9", port}), second({"127.0.2.9", port});
  use_file("127.0.0.1 255.0.0.0 127.0.0.1");
  EXPECT_EQ(stream.broadcast(message, 9), -989);

  use_file("127.0.1.1 255.255.255.0 127.0.1.9\n127.0.2.1 255.255.255.0 127.0.2.9\n");
  stream.bind(0, "127.0.0.1");
  for (const int asked : {int{port}, 9}) {
    ASSERT_EQ(stream.broadcast(message, asked), 0);
    EXPECT_EQ(first.receive().value().bytes, frame(encoded(message)));
    EXPECT_EQ(second.receive().value().bytes, frame(encoded(message)));
  }

  const sockaddr_in near = DSAddr(0, "127.0.2.77").socket_address();
  const sockaddr_in far = DSAddr(0, "127.0.3.1").socket_address();
  EXPECT_STREQ(stream.searchLocalAddr(&near)->ntoa(), "127.0.2.1");
  EXPECT_EQ(stream.searchLocalAddr(&far), nullptr);
}

TEST_F(Broadcast, TheFileIsWordsInThreesAndComments) {
  use_file("# " + std::string(300, 'x') +
           " 1.1.1.1 1.1.1.1 1.1.1.1\n"
           "localhost\n255.0.0.0\t127.0.0.9 #note\n10.0.0.1 255.0.0.0");
  EXPECT_THAT(listing(stream.getLocalFile(1)),
              ElementsAre(Pair("127.0.0.1", "Subnet: 255.0.0.0  Broadcast: 127.0.0.9")));
  use_file("# nothing\n");
  EXPECT_EQ(stream.getLocalFile(1), nullptr);
}

TEST_F(Broadcast, OnlyAFileThatWasAskedForIsMissed) {
  const auto look = [this] { EXPECT_EQ(stream.getLocalFile(1), nullptr); };
  const std::string missing = folder.path() + "/missing";
  setenv("CORVANE_ADM", folder.path().c_str(), 1);
  setenv("BEACON_LOCAL_FILE", missing.c_str(), 1);
  EXPECT_EQ(standard_output_of(look),
            "DSAgentHandler::Unable to open localaddr file - " + missing + "\n");
  unsetenv("BEACON_LOCAL_FILE");
  EXPECT_EQ(standard_output_of(look), "");
  folder.write("localaddr", "127.0.0.1 255.0.0.0 127.0.0.1");
  EXPECT_EQ(listing(stream.getLocalFile(1)).size(), 1U);
}

TEST_F(Broadcast, WithoutAFileReachesEveryInterfaceThatIsUp) {
  if (!has_own_network()) GTEST_SKIP() << "needs a network of its own";
  constexpr int kSubnets = 40;
  std::string setup =
      "link add live type veth peer name idle\n"
      "address add 10.99.0.1/24 broadcast + dev idle\n"
      "link set live up\n";
  for (int i = 0; i < kSubnets; ++i) {
    setup += "address add 10.1." + std::to_string(i) + ".1/24 broadcast + dev live\n";
  }
  const Outcome made = run({"/bin/sh", "-c", "PATH=$PATH:/usr/sbin ip -batch -"}, {}, setup);
  if (made.status != 0) GTEST_SKIP() << "cannot add interfaces: " << made.err;

  unsetenv("BEACON_LOCAL_FILE");
  stream.bind(0, nullptr);
  auto interfaces = listing(stream.getLocalAddr(1));
  EXPECT_EQ(interfaces.size(), kSubnets);
  EXPECT_EQ(interfaces["10.1.39.1"], "Subnet: 255.255.255.0  Broadcast: 10.1.39.255");

  UdpSocket listener({"0.0.0.0"});
  ASSERT_EQ(stream.broadcast(message, listener.port()), 0);
  for (int i = 0; i < kSubnets; ++i) {
    EXPECT_EQ(interfaces.erase(listener.receive().value().sender.host), 1U);
  }
}

}  // namespace
}  // namespace test
