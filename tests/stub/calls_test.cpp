// What a stub sends, and what it makes of each kind of reply.

#include "tests/stub/library.h"

namespace {

using namespace Library;
using test::hex;
using testing::ElementsAre;
using wire::Message;
using wire::Peer;
using wire::ScriptedServer;

using Calls = ProxyTest;

static_assert(idl::Operation("_get_def_kind").hash == 8244);
static_assert(idl::Operation("_set_comment").hash == 4516);
static_assert(idl::Operation("destroy").hash == 4191);

TEST_F(Calls, SendExactlyTheseBytes) {
  ScriptedServer server(wire::locating_here(kBig, add_one));
  const Book_var book = book_on(server, foreign_key());
  EXPECT_FALSE(book->_is_bound());

  book->dust();
  book->_principal(CORBA_OctetSequence::copy_of("me", 2));
  EXPECT_EQ(book->add(0x01020304), 0x01020305);

  EXPECT_TRUE(book->_is_bound());
  const auto sent = server.received();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].bytes, hex("'GIOP' 0100 01 03 0b000000  00000000 03000000 'key'"));
  EXPECT_EQ(sent[1].bytes, hex("'GIOP' 0100 01 00 24000000  00000000 01000000 00 202020"
                               "03000000 'key' 20 05000000 'dust' 00 202020 00000000"));
  EXPECT_EQ(sent[2].bytes, hex("'GIOP' 0100 01 00 28000000  00000000 02000000 01 202020"
                               "03000000 'key' 20 04000000 'add' 00 02000000 'me' 2020 04030201"));
}

TEST_F(Calls, PassArgumentsInEveryDirectionAndEitherByteOrder) {
  for (const wire::Order order : wire::kBothOrders) {
    ScriptedServer server([&](Peer& peer, Message& request) {
      peer.send(wire::reply(order, request.id)
                    .string("done")
                    .string("new")
                    .u16(21)
                    .string("Bo")
                    .f64(2.5)
                    .message());
    });
    CORBA_String_var note = "old";
    idl::Holder<Slip> receipt;
    CORBA::Double fee = 0.5;

    const CORBA_String_var result =
        book_on(server)->renew({7, "Al"}, note.inout(), receipt.out(), fee);

    EXPECT_STREQ(result, "done");
    EXPECT_STREQ(note, "new");
    EXPECT_EQ(receipt->days, 21);
    EXPECT_STREQ(receipt->reader, "Bo");
    EXPECT_EQ(fee, 2.5);
    wire::Reader sent = server.received().at(0).body;
    EXPECT_EQ(sent.u16(), 7);
    EXPECT_EQ(sent.string(), "Al");
    EXPECT_EQ(sent.string(), "old");
    EXPECT_EQ(sent.f64(), 0.5);
    EXPECT_EQ(sent.left(), 0u);
  }
}

TEST_F(Calls, LeavePointersAloneWhenTheReplyIsCutShort) {
  ScriptedServer server([](Peer& peer, Message& request) {
    peer.send(wire::reply(kBig, request.id).string("done").string("new").u16(21).string("Bo"));
  });
  CORBA_String_var note = "old";
  Slip* receipt = nullptr;
  CORBA::Double fee = 0;

  EXPECT_THROW(book_on(server)->renew({}, note.inout(), receipt, fee), CORBA_MARSHAL);
  EXPECT_STREQ(note, "old");
  EXPECT_EQ(receipt, nullptr);
}

TEST_F(Calls, CarryReferencesBothWays) {
  ScriptedServer server([](Peer& peer, Message& request) {
    peer.send(wire::reply(kBig, request.id).reference(request.body.reference()));
  });
  const Book_var book = book_on(server);
  const Book_var other = book_at({kBookId, "127.0.0.1", 9, short_key(5)});

  const Loan_var returned = book->swap(other);

  EXPECT_EQ(server.received().at(0).body.reference().key, short_key(5));
  EXPECT_STREQ(returned->_interface_name(), "Library::Book");
  EXPECT_EQ(returned->_ref_count(), 1u);
  EXPECT_FALSE(returned->_is_bound());
}

TEST_F(Calls, RaiseWhatTheReplyCarries) {
  for (const wire::Order order : wire::kBothOrders) {
    ScriptedServer server([&](Peer& peer, Message& request) {
      const auto raising = [&](const char* id) {
        return wire::reply(order, request.id, wire::kUserException).string(id);
      };
      if (request.operation == "_get_cover")
        return void(peer.send(wire::reply(order, request.id).u32(2)));
      const wire::Writer replies[] = {
          raising("IDL:Library/Overdue:1.0").u32(12),
          wire::system_exception(order, request.id, "NO_PERMISSION", 77, 2),
          raising("IDL:Library/Overdue:1.0"),
          raising("IDL:Unheard/Of:1.0"),
          raising("IDL:omg.org/CORBA/UserException:1.0"),
          wire::reply(order, request.id, wire::kForward).string(kBookId).u32(0xffffffff),
          wire::locate_reply(order, request.id, wire::kObjectHere),
          wire::reply(order, request.id).u32(1),
      };
      peer.send(replies[request.body.u32()]);
    });
    const Book_var book = book_on(server);

    EXPECT_THAT([&] { book->add(0); },
                testing::Throws<Overdue>(testing::Field(&Overdue::days, 12)));
    EXPECT_THAT([&] { book->add(1); },
                testing::Throws<CORBA_NO_PERMISSION>(testing::Truly([](auto& e) {
                  return e.minor == 77 && e.completed == CORBA::COMPLETED_MAYBE;
                })));
    EXPECT_THROW(book->add(2), CORBA_MARSHAL);
    EXPECT_THROW(book->add(3), CORBA_UNKNOWN);
    EXPECT_THROW(book->add(4), CORBA_UNKNOWN);
    EXPECT_THROW(book->add(5), CORBA_MARSHAL);
    EXPECT_THROW(book->add(6), CORBA_INV_OBJREF);
    EXPECT_THROW(book->cover(), CORBA_BAD_PARAM);
    EXPECT_EQ(book->add(7), 1);
    EXPECT_EQ(server.received().size(), 9u) << "none of these is worth repeating";
  }
}

TEST_F(Calls, SurviveNullStringsFromThePeer) {
  start_orb({"-ORBnullstring", "1"});
  ScriptedServer server([](Peer& peer, Message& request) {
    if (request.operation == "add") {
      peer.send(wire::reply(kBig, request.id, wire::kUserException).u32(0));
    } else {
      peer.send(wire::reply(kBig, request.id).u32(0).u32(1).u32(9).u32(0));
    }
  });
  const Book_var book = book_on(server);

  EXPECT_THROW(book->add(1), CORBA_UNKNOWN);
  const CORBA_Object_var untyped = book->_resolve_reference("any");
  EXPECT_STREQ(untyped->_repository_id(), "IDL:omg.org/CORBA/Object:1.0");
  EXPECT_FALSE(untyped->_is_equivalent(book));
  start_orb({"-ORBnullstring", "0"});
}

TEST_F(Calls, MatchRepliesThatComeOutOfOrder) {
  std::vector<wire::Writer> held;
  ScriptedServer server([&](Peer& peer, Message& request) {
    if (request.kind != wire::kRequest) return;
    held.push_back(wire::reply(kBig, request.id).u32(request.body.u32()));
    if (held.size() < 3) return;
    for (const int newest_first : {2, 1, 0}) peer.send(held[newest_first]);
  });
  const Book_var book = book_on(server);
  TAVStubInfo& stub = *book->_stub();
  std::vector<CORBA_MarshalOutBuffer_var> requests;
  for (const CORBA::Long number : {0, 1, 2}) {
    requests.push_back(idl::build_request(*book, "add", true, number));
    stub.send(requests.back(), true, nullptr);
    if (number == 1) {
      EXPECT_FALSE(stub.is_reply_received(requests[0]));
      stub.cancel_request(requests[1]);
    }
  }

  for (const CORBA::Long number : {0, 2}) {
    CORBA::Long answer = -1;
    *CORBA_MarshalInBuffer_var(stub.receive_reply(requests[number], nullptr)) >> answer;
    EXPECT_EQ(answer, number);
  }
  EXPECT_EQ(server.received().at(2).kind, wire::kCancelRequest);
  EXPECT_THROW(stub.receive_reply(requests[0], nullptr), CORBA_BAD_INV_ORDER);
}

TEST_F(Calls, CarryOnlyTheirOwnProxysPrincipal) {
  ScriptedServer server(add_one);
  const Book_var anonymous = book_on(server);
  CORBA_Object::_default_principal(CORBA_OctetSequence::copy_of("all", 3));
  const Book_var signed_in = book_on(server);
  CORBA::release(std::exchange(TAVGlobalTable::_principal, nullptr));

  signed_in->add(1);
  anonymous->add(1);

  EXPECT_EQ(server.received().at(0).principal, test::bytes_of("all"));
  EXPECT_EQ(server.received().at(1).principal, test::Bytes());
  EXPECT_EQ(server.connections(), 1);
}

TEST_F(Calls, AskTheObjectOnlyWhatTheRecordsCannotTell) {
  ScriptedServer server([](Peer& peer, Message& request) {
    if (request.operation != "_is_a") return add_one(peer, request);
    peer.send(wire::reply(kBig, request.id).u8(request.body.string() != kBookId));
  });
  const CORBA_Object_var object = orb->string_to_object(server.ior(kItemId, short_key()).c_str());

  EXPECT_TRUE(object->_is_a(kItemId));
  EXPECT_TRUE(object->_is_a("IDL:omg.org/CORBA/Object:1.0"));
  EXPECT_EQ(server.connections(), 0);

  EXPECT_EQ(Book::_narrow(object), nullptr);
  EXPECT_EQ(CORBA_Current::_narrow(object), nullptr) << "an interface without proxies";
  const Loan_var loan = Loan::_narrow(object);
  EXPECT_EQ(loan->_ref_count(), 1u);
  EXPECT_EQ(object->_ref_count(), 1u);
  EXPECT_TRUE(loan->_is_equivalent(object));
  EXPECT_EQ(loan->add(1), 2);
  EXPECT_THAT(operations(server), ElementsAre("_is_a", "_is_a", "_is_a", "add"));
  EXPECT_EQ(server.connections(), 1);
}

TEST_F(Calls, TurnFailuresOfBuiltInsIntoAnswers) {
  const auto raising = [](const char* name) {
    return [name](Peer& peer, Message& request) {
      peer.send(wire::system_exception(kBig, request.id, name));
    };
  };
  ScriptedServer refusing(raising("NO_PERMISSION"));
  ScriptedServer emptied(raising("OBJECT_NOT_EXIST"));
  ScriptedServer puzzled(raising("BAD_PARAM"));
  const Book_var unreachable = book_at({kBookId, "127.0.0.1", test::free_port(), short_key()});

  EXPECT_FALSE(book_on(refusing)->_non_existent());
  EXPECT_TRUE(book_on(emptied)->_non_existent());
  EXPECT_TRUE(unreachable->_non_existent());
  EXPECT_FALSE(unreachable->_is_a("IDL:Other:1.0"));
  EXPECT_THROW(book_on(refusing)->_is_a("IDL:Other:1.0"), CORBA_NO_PERMISSION);
  EXPECT_THROW(book_on(puzzled)->_resolve_reference("x"), CORBA_ORB_InvalidName);
  EXPECT_THROW(unreachable->_get_implementation(), CORBA_NO_PERMISSION);
}

}  // namespace
