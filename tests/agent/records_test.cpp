#include "orblib/base/src/agent/agent_message.h"
#include "orblib/base/src/agent/user.h"
#include "orblib/base/src/process/base_util.h"
#include "tests/agent/wire.h"

namespace test {
namespace {

using namespace agent_wire;

DSName named(const char* text, const char* reference = nullptr) {
  auto* resource = reference ? new DSName(reference, DS_ARG_NAME, DS_SVC_OBJREF) : nullptr;
  return {text, DS_ARG_NAME, DS_SVC_PROVIDER, resource};
}

template <class T>
T read_as(const Bytes& bytes) {
  Memory in(bytes);
  const Object object(in.readTransObj());
  EXPECT_FALSE(in.failed());
  return dynamic_cast<T&>(*object);
}

std::string printed(const KSTransObject& object) {
  return standard_output_of([&] { std::cout << object << std::flush; });
}

TEST(Records, ReadAndWriteTheirWireForms) {
  const Bytes provider_bytes = kProvider + hex("00000001 00000004 'a' 000000 00000001 00000005") +
                               kName + hex("00000004 00000008 'IOR:' 00000000 00000001 00000002") +
                               kNull +
                               hex("7f000001 00000050  7f000002 00000051  7f000003 00000052"
                                   "00000007 00000008");
  const auto provider = read_as<DSProvider>(provider_bytes);
  EXPECT_STREQ(provider.name.text(), "a");
  EXPECT_EQ(provider.name.service_type, DS_SVC_OAD);
  EXPECT_STREQ(dynamic_cast<DSName&>(*provider.name.resource).text(), "IOR:");
  EXPECT_EQ(provider.name.resource->references(), 1U);
  EXPECT_EQ(provider.address, DSAddr(80, "127.0.0.1"));
  EXPECT_EQ(provider.agent_address, DSAddr(82, "127.0.0.3"));
  EXPECT_EQ(provider.admin_port, 8);
  EXPECT_EQ(provider.hash(), strHash("a") ^ 1 ^ 5 ^ 0x7f000001 ^ 80 ^ 7);
  EXPECT_EQ(encoded(provider), provider_bytes);

  DSLogin login("me", nullptr);
  login.verify_port = 9;
  const Bytes login_bytes = kLogin + text(login.host_name.c_str()) + text("me") + text("") +
                            text(BaseUtil::user_name()) + word(getpid()) + word(1) + word(9);
  EXPECT_EQ(encoded(login), login_bytes);
  EXPECT_EQ(encoded(read_as<DSLogin>(login_bytes)), login_bytes);
}

TEST(Records, AreToldApartByTheFieldsThatMatter) {
  const DSAddr here(1, "127.0.0.1");
  const DSProvider plain(named("a"), here), referenced(named("a", "x"), here);
  DSProvider elsewhere_held(named("a"), here, DS_PROTO_DEFAULT, 5);
  elsewhere_held.agent_address.port(3);

  EXPECT_EQ(named("a"), named("a", "x"));
  EXPECT_NE(named("a"), DSName("a", DS_ARG_NAME, DS_SVC_OAD));
  EXPECT_EQ(plain, elsewhere_held);
  EXPECT_EQ(plain.compare(referenced), -1);
  EXPECT_EQ(referenced.compare(plain), -1);
  EXPECT_NE(referenced, DSProvider(named("a", "y"), here));
  EXPECT_NE(plain, DSProvider(named("a"), DSAddr(2, "127.0.0.1")));
  EXPECT_EQ(DSLogin(nullptr, nullptr), DSLogin("", ""));
  EXPECT_NE(DSLogin(nullptr, nullptr), DSLogin("", "x"));

  const DSRequest bare(DSRequest::REQ_LOGIN), laden(DSRequest::REQ_LOGIN, new DSAddr(here));
  EXPECT_EQ(bare.compare(laden), 1);
  EXPECT_EQ(laden.compare(bare), 1);
}

TEST(Records, HaveAReadableForm) {
  const auto nowhere = [](int port) { return word(0) + word(port); };
  const auto shown = [](const std::string& port) {
    return "\nClassName: DSAddr\n Internet Addr:  0.0.0.0 \n Port Number:  " + port + " \n ";
  };
  EXPECT_EQ(printed(read_as<DSProvider>(kProvider + name("a") + nowhere(1) + nowhere(2) +
                                        nowhere(3) + word(4) + word(5))),
            "\nClassName: DSProvider\n "
            "\nClassName: DSName\n Name: a , Argument Type: 1 , Service Type: 4 \n " +
                shown("1") + "Client Addr: " + shown("2") + "Agent Addr: " + shown("3") +
                "Protocol Type: 4 , Admin Port: 5 \n ");
  EXPECT_EQ(printed(read_as<DSLogin>(kLogin + text("h") + text("l") + text("unseen") + text("u") +
                                     word(1) + word(2) + word(3))),
            "Host Name:  h \n Login Name:  l \n User Name:  u \n Process id: 1 \n "
            "Machine Type:  2 \n Verify Port:  3 \n ");
  // What a peer sent cannot reach the terminal as control bytes.
  EXPECT_EQ(printed(read_as<DSName>(kName + name("\x1b[2J"))),
            "\nClassName: DSName\n Name: \\x1b[2J , Argument Type: 1 , Service Type: 4 \n ");
  EXPECT_EQ(printed(read_as<DSLogin>(kLogin + text("\x1b]0;h\x07") + text("l\r") + text("") +
                                     text("u\x9b") + word(1) + word(2) + word(3))),
            "Host Name:  \\x1b]0;h\\x07 \n Login Name:  l\\x0d \n User Name:  u\\x9b \n "
            "Process id: 1 \n Machine Type:  2 \n Verify Port:  3 \n ");
}

TEST(Messages, AreNumberedInTurnAndAnswersCopyTheCookie) {
  DSMessage::_seq_num = 0xffffffff;
  const DSRequest question(DSRequest::REQ_CLOSE, nullptr, reinterpret_cast<void*>(0x901020304));
  EXPECT_EQ(encoded(question),
            kRequest + kVersion + hex("00000001 ffffffff 00000004 01020304 0000000a") + kNull);
  EXPECT_EQ(encoded(DSReply(DSReply::REP_CLOSED, question, DSReply::ST_CLIENT_UNKNOWN)),
            kReply + kVersion +
                hex("00000002 00000000 00000004 01020304 0000000c ffffffff ffffff9f") + kNull);

  DSAMessage::_seq_num = 7;
  const DSAMessage locate(DSAMessage::AMSG_LOCATE_AGENT);
  EXPECT_EQ(encoded(locate), agent_message(7, 6));
  DSAMessage::_seq_num = 1;
  EXPECT_EQ(encoded(DSAReply(DSAReply::AREP_LOCATED, locate, DSAReply::AST_OK,
                             new DSAddr(80, "127.0.0.2"))),
            agent_reply(7, kAddr + loopback(2, 80)));
}

TEST(Messages, HashByTheirNumbersButOnlyAnAgentsCompareByThem) {
  const auto first = read_as<DSReply>(reply(1, 2, 5, -95));
  const std::pair<Bytes, int> orders[] = {
      {reply(9, 2, 5, -95), 0},
      {reply(1, 6, 1, 0), -4},
      {reply(1, 2, 2, 0), 3},
      {reply(1, 2, 5, 0), -95},
      {reply(1, 2, 5, -95, kName + name("a")), 1},
  };
  for (const auto& [other, order] : orders) {
    EXPECT_EQ(first.compare(read_as<DSReply>(other)), order) << to_hex(other);
  }
  EXPECT_EQ(read_as<DSRequest>(request(8, 3, kName + name("a"))).hash(), 8 ^ named("a").hash());
  EXPECT_EQ(read_as<DSAMessage>(agent_message(1, 6))
                .compare(read_as<DSAMessage>(agent_message(0xffffffff, 9))),
            2);
}

TEST(Messages, WithAForeignTagHaveOnlyTheFieldsOfTheirSubclass) {
  const auto foreign = read_as<DSRequest>(kRequest + text("Tessaron 2.1") + word(10) + kNull);
  EXPECT_EQ(foreign.type, 0);
  EXPECT_EQ(foreign.data, "");
  EXPECT_EQ(foreign.request_type, DSRequest::REQ_CLOSE);
}

TEST(Messages, ThatDoNotFitAreRefused) {
  const Bytes head = kRequest + kVersion + word(1) + word(1);
  const Bytes cases[] = {
      head + hex("7fffffff 00000000"),
      head + hex("ffffffff 00000000"),
      kAgentMessage + kVersion + word(6) + word(1) + kNull + hex("40000000"),
      request(1, 3, kKSString + text("not counted")),
      request(1, 3, back_reference(0)),
      request(1, 3, back_reference(1)),
  };
  for (const Bytes& bytes : cases) {
    Memory in(bytes);
    const Object object(in.readTransObj());
    EXPECT_TRUE(in.failed()) << to_hex(bytes);
  }
}

TEST(Messages, HaveAReadableForm) {
  const std::string head = "Version: Tessaron 2.0 \n Msg Type: ";
  EXPECT_EQ(printed(read_as<DSRequest>(request(5, 8))),
            head + "1 \n Msg Num: 5 \n Request Type: 8 \n Request: (nil) ");
  EXPECT_EQ(printed(read_as<DSReply>(reply(6, 2, 5, -95, kName + name("a")))),
            head +
                "2 \n Msg Num: 6 \n Reply Type: 2 \n Request Num: 5 \n Status: -95 \n Reply: "
                "\nClassName: DSName\n Name: a , Argument Type: 1 , Service Type: 4 \n ");
  EXPECT_EQ(printed(read_as<DSAReply>(agent_reply(4, kNull))),
            head + "5 \n Msg Num: 1 \n Reply Type: 5 \n Request Num: 4 \n Status: 0 \n ");
}

}  // namespace
}  // namespace test
