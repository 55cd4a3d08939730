// A server process as a hand-written client of either byte order sees it.

#include "tests/calls/far_server.h"

namespace probe {
namespace {

using test::hex;
using test::to_hex;
using test::operator+;

class ForeignClient : public testing::TestWithParam<wire::Order> {
 protected:
  void TearDown() override { server.expect_clean_end(); }

  wire::Writer request(const char* operation, std::uint32_t id = 5, bool expects = true) const {
    return wire::request(order, id, wire::persistent_key(order, kRepositoryId, "far"), operation,
                         expects);
  }
  std::string answer(const wire::Writer& message) { return to_hex(peer.call(message).bytes); }

  const wire::Order order = GetParam();
  FarServer server;
  wire::Peer peer{server.where.port};
};

INSTANTIATE_TEST_SUITE_P(, ForeignClient, testing::ValuesIn(wire::kBothOrders),
                         [](const auto& info) {
                           return info.param == wire::Order::big ? "BigEndian" : "LittleEndian";
                         });

TEST_P(ForeignClient, GetsExactlyTheseReplies) {
  const std::pair<wire::Writer, const char*> exchanges[] = {
      {request("add").u32(0x01020304), "10000000 00000000 05000000 00000000 04030201"},
      {request("exchange").string("ab").string("c"),
       "20000000 00000000 05000000 00000000 02000000 'c' 002020 03000000 'ab' 0020 02000000"},
      {request("__bind"), "0c000000 00000000 05000000 00000000"},
      {request("__unbind"), "0c000000 00000000 05000000 00000000"},
      {request("fail").u32(kUser),
       "34000000 00000000 05000000 01000000 16000000 'IDL:probe/Refused:1.0' 002020"
       "08000000 'because' 00"},
      {request("fail").u32(kSystem),
       "3c000000 00000000 05000000 02000000 24000000 'IDL:omg.org/CORBA/NO_PERMISSION:1.0' 00"
       "07000000 02000000"},
      {wire::request(order, 5, hex("'foreign'"), "add"),
       "40000000 00000000 05000000 02000000 27000000 'IDL:omg.org/CORBA/OBJECT_NOT_EXIST:1.0' 0020"
       "00000000 01000000"},
  };
  for (const auto& [message, reply] : exchanges) {
    EXPECT_EQ(answer(message), to_hex(hex("'GIOP' 01 00 01 01") + hex(reply)));
  }
}

TEST_P(ForeignClient, IsForwardedToTheShortKeyWhichIsHere) {
  wire::Message forward = peer.call(wire::locate_request(order, 1, server.where.key));
  ASSERT_EQ(forward.status, wire::kObjectForward);
  const wire::Reference there = forward.body.reference();
  EXPECT_EQ(there.type_id, kRepositoryId);
  EXPECT_EQ(there.port, server.where.port);
  // Servant 0 is the library loader.
  EXPECT_EQ(there.key, hex("01 'KWF' 03000000 01000000"));

  EXPECT_EQ(answer(wire::locate_request(order, 2, wire::short_key(order, 1))),
            to_hex(hex("'GIOP' 01 00 01 04 08000000 02000000 01000000")));
  EXPECT_EQ(answer(wire::locate_request(order, 3, wire::short_key(order, 99))),
            to_hex(hex("'GIOP' 01 00 01 04 08000000 03000000 00000000")));
}

TEST_P(ForeignClient, HearsOnlyOfTheRequestsThatExpectAnswersInOneBurst) {
  peer.send(request("bump", 1, false).message() + request("fail", 2, false).u32(kUser).message() +
            wire::request(order, 3, hex("'foreign'"), "bump", false).message() +
            wire::cancel_request(order, 4).message() +
            wire::header(order, wire::kMessageError).message() +
            request("add", 4).u32(10).message() + request("add", 5).u32(100).message());
  for (const auto& [id, total] : {std::pair{4u, 11u}, {5u, 111u}}) {
    wire::Message reply = peer.expect();
    EXPECT_EQ(reply.id, id);
    EXPECT_EQ(reply.body.u32(), total);
  }
}

TEST_P(ForeignClient, IsServedWhileOthersSendHostileMessages) {
  const auto with_byte = [&](std::size_t at, std::uint8_t value) {
    test::Bytes bytes = request("bump").message();
    bytes[at] = value;
    return bytes;
  };
  const auto begin = [&](std::uint8_t kind) { return wire::header(order, kind); };
  const struct {
    const char* what;
    test::Bytes bytes;
    const char* reaction;
  } cases[] = {
      {"one stray byte", hex("'G'"), "silence"},
      {"half a message", wire::header(order, wire::kRequest, 64).u32(0).bytes(), "silence"},
      {"200 MiB announced", wire::header(order, wire::kRequest, 200 << 20).bytes(), "silence"},
      {"4 GiB announced", wire::header(order, wire::kRequest, ~0u).bytes(), "closed"},
      {"another magic", with_byte(0, 'H'), "MessageError"},
      {"GIOP 1.1", with_byte(5, 1), "MessageError"},
      {"an unknown type", with_byte(7, 9), "MessageError"},
      {"a reply", wire::reply(order, 1).message(), "MessageError"},
      {"a goodbye", begin(wire::kCloseConnection).message(), "closed"},
      {"an empty request", begin(wire::kRequest).message(), "closed"},
      {"endless contexts", begin(wire::kRequest).u32(~0u).message(), "closed"},
      {"an endless key", begin(wire::kLocateRequest).u32(1).u32(~0u).message(), "closed"},
      {"a key cut short",
       wire::request(order, 1, hex("00 'KWF' 00000000 7fffffff"), "bump").message(),
       "OBJECT_NOT_EXIST"},
      {"no operation", request("").message(), "BAD_OPERATION"},
      {"no arguments", request("add").message(), "MARSHAL"},
      {"endless octets", request("echo").u32(~0u).message(), "MARSHAL"},
      {"an endless string", request("_is_a").u32(~0u).message(), "MARSHAL"},
      {"a string, then nothing", request("exchange").string("a").message(), "MARSHAL"},
      {"endless profiles", request("relay").string("").u32(~0u).message(), "MARSHAL"},
      {"no such enumerator", request("fail").u32(99).message(), "BAD_PARAM"},
  };

  std::vector<wire::Peer> waiting;
  for (const auto& each : cases) {
    SCOPED_TRACE(each.what);
    wire::Peer hostile(server.where.port);
    hostile.send(each.bytes);
    if (each.reaction == std::string("silence")) {
      waiting.push_back(std::move(hostile));
    } else if (const auto message = hostile.next()) {
      EXPECT_EQ(
          message->kind == wire::kMessageError ? "MessageError" : system_exception_in(*message),
          each.reaction);
      EXPECT_EQ(hostile.call(request("_get_total")).status, wire::kNoException);
    } else {
      EXPECT_STREQ("closed", each.reaction);
    }
    EXPECT_EQ(peer.call(request("_get_total")).body.u32(), 0u);
  }
  for (const wire::Peer& each : waiting) EXPECT_FALSE(test::readable(each.fd(), {}));
}

TEST(ForeignClientWithNullStrings, IsAnswered) {
  FarServer server({"-ORBnullstring", "1"});
  wire::Peer peer(server.where.port);
  const wire::Order order = wire::Order::big;
  const auto request = [&](const test::Bytes& key, const char* operation) {
    return wire::request(order, 1, key, operation);
  };
  const test::Bytes& key = server.where.key;

  EXPECT_EQ(peer.call(request(key, "_is_a").u32(0)).body.u8(), 0);
  EXPECT_EQ(system_exception_in(peer.call(request(key, "_resolve_reference").u32(0))), "BAD_PARAM");
  const wire::Writer no_operation =
      wire::header(order, wire::kRequest).u32(0).u32(1).u8(1).octets(key).u32(0).u32(0);
  EXPECT_EQ(system_exception_in(peer.call(no_operation)), "BAD_OPERATION");
  for (const char* type : {"00000000", "00000004"}) {
    const test::Bytes null_names = hex("00 'KWF'") + hex(type) + hex("00000000 00000000");
    EXPECT_EQ(system_exception_in(peer.call(request(null_names, "bump"))), "OBJECT_NOT_EXIST");
  }
  server.expect_clean_end();
}

}  // namespace
}  // namespace probe
