// How a proxy finds its object, follows it, and gives up.

#include "orblib/tav/src/interceptors/chains.h"
#include "tests/stub/library.h"

namespace {

using namespace Library;
using testing::Each;
using testing::ElementsAre;
using wire::Message;
using wire::Peer;
using wire::ScriptedServer;

class Binding : public ProxyTest {
 protected:
  static ScriptedServer::Script forwarding_to(wire::Reference target) {
    return [target](Peer& peer, Message& message) {
      peer.send((message.kind == wire::kLocateRequest
                     ? wire::locate_reply(kBig, message.id, wire::kObjectForward)
                     : wire::reply(kBig, message.id, wire::kForward))
                    .reference(target));
    };
  }

  /// Does `mishap` with the first `times` messages, and answers the later ones.
  static ScriptedServer::Script at_first(int times, ScriptedServer::Script mishap) {
    return [times, mishap](Peer& peer, Message& message) mutable {
      times-- > 0 ? mishap(peer, message) : add_one(peer, message);
    };
  }

  static void hang_up(Peer& peer, Message&) { peer.close(); }
  static void say_goodbye(Peer& peer, Message&) {
    peer.send(wire::header(kBig, wire::kCloseConnection));
  }
  static void put_off(Peer& peer, Message& message) {
    peer.send(wire::system_exception(kBig, message.id, "TRANSIENT"));
  }
};

/// Takes the locator's part, and notes what it hears.
class Guide : public TAVBindInterceptor {
 public:
  Guide() { TAVChainBindInterceptor::add(this); }
  ~Guide() override { TAVChainBindInterceptor::remove(this); }

  unsigned char bind(IOP::IOR& ior, CORBA_Object*, TAVClosure&) override {
    heard.push_back("bind");
    if (destination.empty()) return false;
    ior = *IOP::IOR_var(TAVUtil::to_ior(destination.c_str()));
    return true;
  }
  unsigned char bind_failed(IOP::IOR& ior, CORBA_Object*, TAVClosure&) override {
    heard.push_back("bind_failed");
    if (alternative.empty()) return insists;
    ior = *IOP::IOR_var(TAVUtil::to_ior(alternative.c_str()));
    return true;
  }
  void bind_succeeded(const IOP::IOR&, CORBA_Object*, int, TAVClosure&) override {
    heard.push_back("bind_succeeded");
  }
  void rebind_succeeded(const IOP::IOR&, CORBA_Object*, int, TAVClosure&) override {
    heard.push_back("rebind_succeeded");
  }

  std::string destination;
  /// What a failed bind is offered instead.
  std::string alternative;
  bool insists = false;
  std::vector<std::string> heard;
};

TEST_F(Binding, FollowsAForwardAndReturnsHomeWhenTheTargetGoes) {
  auto target = std::make_unique<ScriptedServer>(add_one);
  ScriptedServer home(at_first(1, forwarding_to(target->reference(kBookId, short_key(2)))));
  const Book_var book = book_on(home);

  EXPECT_EQ(book->add(1), 2);
  EXPECT_EQ(book->add(2), 3);
  EXPECT_THAT(operations(*target), ElementsAre("add", "add"));
  EXPECT_EQ(target->received().at(0).key, short_key(2));
  EXPECT_EQ(wire::from_ior_string(CORBA_String_var(orb->object_to_string(book)).in()).port,
            home.port());

  target.reset();
  EXPECT_EQ(book->add(3), 4);
  EXPECT_EQ(home.received().at(1).key, short_key());
}

TEST_F(Binding, LocatesAPersistentKeyAndThenUsesTheShortOne) {
  ScriptedServer target(add_one);
  ScriptedServer home(forwarding_to(target.reference(kBookId, short_key(2))));
  const Book_var book = book_on(home, wire::persistent_key(kBig, kBookId, "atlas"));

  EXPECT_EQ(book->add(1), 2);
  EXPECT_STREQ(book->_object_name(), "atlas");
  EXPECT_TRUE(book->_is_persistent());
  EXPECT_THAT(operations(home), ElementsAre("?"));
  EXPECT_THAT(operations(target), ElementsAre("add"));
}

TEST_F(Binding, KeepsAServiceKeyAcrossAForward) {
  const CORBA_OctetSequence_var octets =
      TAVUtil::make_service_key("shelf", CORBA_OctetSequence::copy_of("7", 1));
  const test::Bytes key = test::bytes_of(octets->data(), octets->length());
  ScriptedServer target(add_one);
  ScriptedServer home(forwarding_to(target.reference(kBookId, short_key())));

  EXPECT_EQ(book_on(home, key)->add(1), 2);
  EXPECT_EQ(target.received().at(0).key, key);
}

TEST_F(Binding, FindsThatAForwardedObjectExists) {
  ScriptedServer target(
      [](Peer& peer, Message& request) { peer.send(wire::reply(kBig, request.id).u8(0)); });
  ScriptedServer home(forwarding_to(target.reference(kBookId, short_key())));

  EXPECT_FALSE(book_on(home)->_non_existent());
}

TEST_F(Binding, RepeatsACallAfterThreeMishaps) {
  for (const auto mishap : {hang_up, say_goodbye, put_off}) {
    ScriptedServer server(at_first(3, mishap));
    EXPECT_EQ(book_on(server)->add(1), 2);
    EXPECT_THAT(operations(server), ElementsAre("add", "add", "add", "add"));
  }
}

TEST_F(Binding, ReportsALostConnectionWhenRebindingIsOff) {
  ScriptedServer abrupt(at_first(1, hang_up));
  ScriptedServer polite(at_first(1, say_goodbye));
  const Book_var first = book_on(abrupt);
  const Book_var second = book_on(polite);
  first->_bind_options({.rebind_allowed = false});
  second->_bind_options({.rebind_allowed = false});

  EXPECT_THROW(first->add(1), CORBA_COMM_FAILURE);
  EXPECT_THROW(second->add(1), CORBA_NO_RESOURCES);
}

TEST_F(Binding, GivesUpOnEndlessMishapsWithoutMultiplyingItsAttempts) {
  const auto circle = [](Peer& peer, Message& message) {
    forwarding_to({kBookId, "127.0.0.1", peer.port(), message.key})(peer, message);
  };
  const std::pair<ScriptedServer::Script, test::Bytes> cases[] = {
      {put_off, short_key()},  {say_goodbye, short_key()},   {hang_up, short_key()},
      {circle, short_key()},   {say_goodbye, foreign_key()}, {hang_up, foreign_key()},
      {circle, foreign_key()},
  };
  for (const auto& endless : cases) {
    ScriptedServer server(endless.first);
    const Book_var book = book_on(server, endless.second);

    EXPECT_THROW(book->add(1), CORBA_TRANSIENT);
    EXPECT_EQ(std::ssize(server.received()), idl::kMaxAttempts);
    EXPECT_TRUE(book->_non_existent());
    EXPECT_EQ(std::ssize(server.received()), 2 * idl::kMaxAttempts);
  }
}

TEST_F(Binding, SharesOneBudgetOfAttemptsWithAChainThatAlwaysAsksAgain) {
  Guide guide;
  guide.insists = true;
  ScriptedServer server(hang_up);
  const Book_var book = book_on(server, foreign_key());

  EXPECT_THROW(book->add(1), CORBA_TRANSIENT);
  EXPECT_THAT(operations(server), Each("?"));
  EXPECT_EQ(server.connections(), idl::kMaxAttempts);
}

TEST_F(Binding, ACallMadeApartFromOneUnderWaySpendsNothingOfItsBudget) {
  // As when the wait of a call that has failed seven times serves a request whose servant calls.
  idl::Attempts waiting;
  for (int failed = 1; failed < idl::kMaxAttempts; ++failed) ASSERT_TRUE(waiting.may_retry());
  {
    const idl::Attempts::Apart served;
    ScriptedServer server(at_first(1, hang_up));
    EXPECT_EQ(book_on(server)->add(1), 2);
  }
  EXPECT_TRUE(waiting.any_left());

  ScriptedServer server(at_first(1, hang_up));
  EXPECT_THROW(book_on(server)->add(1), CORBA_TRANSIENT) << "a call that joins has one attempt";
  EXPECT_FALSE(waiting.any_left());
}

TEST_F(Binding, AHandlerThatAWaitRunsSpendsNothingOfTheWaitingCallsBudget) {
  // The handler's own call fails for good, having spent all of its attempts.
  ScriptedServer broken(hang_up);
  struct Caller : dpIOHandler {
    void timerExpired(long, long) override {
      EXPECT_THROW(book->add(1), CORBA_TRANSIENT);
      done = true;
    }
    Book_var book;
    std::atomic<bool> done = false;
  } caller;
  caller.book = book_on(broken);

  // The waiting call's first attempt fails after the handler has run; its second is answered.
  ScriptedServer server(at_first(1, [&](Peer& peer, Message&) {
    for (int pause = 0; pause < 1000 && !caller.done; ++pause) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    peer.close();
  }));
  const Book_var book = book_on(server);
  dpDispatcher::instance()->startTimer(0, 0, &caller);
  CORBA::Long sum = 0;
  EXPECT_NO_THROW(sum = book->add(1)) << "the handler's call spent the waiting call's budget";
  EXPECT_EQ(sum, 2);
  EXPECT_TRUE(caller.done);
  EXPECT_EQ(std::ssize(broken.received()), idl::kMaxAttempts);
}

TEST_F(Binding, AServerThatHangsUpOnEveryLocateLeavesAnAttemptForTheChainsAlternative) {
  ScriptedServer broken(hang_up);
  ScriptedServer healthy([](Peer& peer, Message& message) {
    if (message.kind != wire::kLocateRequest) return add_one(peer, message);
    peer.send(wire::locate_reply(kBig, message.id, wire::kObjectHere));
  });
  Guide guide;
  guide.alternative = wire::to_ior_string(healthy.reference(kBookId, foreign_key()));
  const Book_var book = book_on(broken, foreign_key());

  EXPECT_EQ(book->add(1), 2);
  EXPECT_EQ(broken.connections(), idl::kMaxAttempts - 1);
  EXPECT_THAT(operations(healthy), ElementsAre("?", "add"));
}

TEST_F(Binding, EndsAWaitOnTimeAndThenWorksAgain) {
  const ScriptedServer::Script keep_silent = [](Peer&, Message&) {};
  const ScriptedServer::Script half_a_reply = [](Peer& peer, Message&) {
    peer.send(wire::header(kBig, wire::kReply, 16).u32(0).bytes());
  };
  for (const auto& mishap : {keep_silent, half_a_reply}) {
    ScriptedServer server(at_first(1, mishap));
    const Book_var book = book_on(server);
    book->_bind_options({.receive_timeout = 1});
    EXPECT_THROW(book->add(1), CORBA_NO_RESPONSE);

    book->_bind_options({});
    EXPECT_EQ(book->add(2), 3);
  }
}

TEST_F(Binding, DoesNotTakeASpentTimeBudgetForNoLimit) {
  ScriptedServer silent([](Peer&, Message&) {});
  // Two of these delays pass the one-second budget, though neither alone does.
  const auto slowly_to = [](const ScriptedServer& next) {
    return [forward = forwarding_to(next.reference(kBookId))](Peer& peer, Message& message) {
      std::this_thread::sleep_for(test::Duration(600));
      forward(peer, message);
    };
  };
  ScriptedServer second(slowly_to(silent));
  ScriptedServer first(slowly_to(second));
  const Book_var book = book_on(first, foreign_key());
  book->_bind_options({.connection_timeout = 1});

  EXPECT_THROW(book->add(1), CORBA_NO_RESPONSE);
  EXPECT_EQ(silent.connections(), 0);
}

TEST_F(Binding, ReportsAnUnknownObjectAndTriesOnlyTheFirstProfile) {
  ScriptedServer server([](Peer& peer, Message& message) {
    peer.send(wire::locate_reply(kBig, message.id, wire::kUnknownObject));
  });
  const auto ior_at = [](std::uint16_t port) -> IOP::IOR_var {
    return TAVUtil::make_iiop_ior({}, kBookId, "127.0.0.1", port);
  };
  const IOP::IOR_var ior = ior_at(test::free_port());
  ior->profiles.append(ior_at(server.port())->profiles[0]);

  EXPECT_EQ(TAVORB::locate_object(*ior, 0), nullptr);
  EXPECT_EQ(server.connections(), 0);
  EXPECT_THROW(book_on(server, foreign_key())->add(1), CORBA_OBJECT_NOT_EXIST);
}

TEST_F(Binding, ByNameKeepsWhatTheInterceptorsFound) {
  ScriptedServer server(at_first(1, hang_up));
  Guide guide;
  guide.destination = server.ior(kBookId, short_key());

  const CORBA_BindOptions deferred{.defer_binding = true};
  EXPECT_FALSE(Book_var(Book::_bind("atlas", nullptr, &deferred))->_is_bound());
  EXPECT_THAT(guide.heard, ElementsAre());

  const Book_var book = Book::_bind("atlas");
  EXPECT_TRUE(book->_is_bound());
  EXPECT_STREQ(book->_object_name(), "atlas");
  EXPECT_EQ(book->add(1), 2);
  EXPECT_THAT(guide.heard, ElementsAre("bind", "bind_succeeded", "rebind_succeeded"));
}

TEST_F(Binding, StopsAnInterceptorThatInsistsForever) {
  EXPECT_THROW(Book::_bind("atlas"), CORBA_NO_IMPLEMENT);

  Guide guide;
  guide.destination = wire::to_ior_string({kBookId, "127.0.0.1", test::free_port(), short_key()});
  guide.insists = true;
  EXPECT_THROW(Book::_bind("atlas"), CORBA_NO_IMPLEMENT);
  EXPECT_EQ(std::ssize(guide.heard), 2 * idl::kMaxAttempts);
}

TEST_F(Binding, ClonesOntoAConnectionOfItsOwn) {
  ScriptedServer server(add_one);
  const Book_var book = book_on(server);
  book->add(1);

  const std::unique_ptr<TAVStubInfo> twin(book->_stub()->clone(book));
  const CORBA_MarshalOutBuffer_var request = twin->create_request("ping", true);
  CORBA::release(twin->invoke(request, nullptr));

  EXPECT_EQ(server.connections(), 2);
  EXPECT_EQ(server.received().at(1).key, short_key());
}

class Notices : public Binding {
 protected:
  Notices() { start_orb({"-ORBsendBind", "1"}); }
  ~Notices() override { start_orb({"-ORBsendBind", "0"}); }
};

TEST_F(Notices, FrameTheLifeOfAProxyWithOneOfOurKeys) {
  ScriptedServer server(wire::locating_here(kBig, add_one));

  book_on(server)->add(1);
  book_on(server, foreign_key())->add(1);

  EXPECT_THAT(operations(server), ElementsAre("__bind", "add", "__unbind", "?", "add"));
  EXPECT_FALSE(server.received().at(2).response_expected);
}

TEST_F(Notices, NeverReconnectADyingProxy) {
  ScriptedServer server([](Peer& peer, Message& request) {
    request.operation == "add" ? hang_up(peer, request) : add_one(peer, request);
  });
  Book_var book = book_on(server);
  book->_bind_options({.rebind_allowed = false});
  EXPECT_THROW(book->add(1), CORBA_COMM_FAILURE);

  book = nullptr;

  EXPECT_EQ(orb->connection_count(), 0u);
  EXPECT_THAT(operations(server), ElementsAre("__bind", "add"));
}

TEST_F(Notices, AreGivenUpLikeAnyCall) {
  ScriptedServer server(put_off);
  const Book_var book = book_on(server);

  EXPECT_THROW(book->add(1), CORBA_TRANSIENT);
  EXPECT_THAT(operations(server), Each("__bind"));
  EXPECT_EQ(std::ssize(server.received()), idl::kMaxAttempts);
}

}  // namespace
