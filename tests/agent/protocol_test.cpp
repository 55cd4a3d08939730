// The client against an agent that is played by hand, byte for byte.
#include <future>

#include "orblib/base/src/process/base_util.h"
#include "orblib/base/src/process/host.h"
#include "tests/agent/client.h"
#include "tests/agent/wire.h"
#include "tests/support/files.h"
#include "tests/support/sockets.h"

namespace test {
namespace {

using namespace agent_wire;

const Bytes kProviderOfA = kProvider + agent_wire::name("a", kName + agent_wire::name("IOR:")) +
                           loopback(1, 80) + loopback(1, 0) + loopback(1, 0) + word(0) + word(0);

class Protocol : public Client {
 protected:
  /// Plays the agent's side while this thread is the client.
  template <class Script>
  [[nodiscard]] std::future<void> meanwhile(Script script) {
    return std::async(std::launch::async, script);
  }

  Bytes next(UdpSocket& socket) {
    const UdpSocket::Datagram datagram = socket.receive().value();
    client = datagram.sender;
    return datagram.bytes;
  }

  /// Both give the number of the message.
  unsigned expect_request(int type, const Bytes& payload = kNull) {
    const Bytes bytes = next(service);
    EXPECT_EQ(to_hex(bytes), to_hex(frame(request(number_of(bytes), type, payload))));
    return number_of(bytes);
  }
  unsigned expect_agent_message(int type, const Bytes& object = kNull) {
    const Bytes bytes = next(front);
    EXPECT_EQ(to_hex(bytes), to_hex(frame(agent_message(number_of(bytes), type, object))));
    return number_of(bytes);
  }
  Bytes expect_answer(int type, unsigned answered) {
    const Bytes bytes = next(service);
    EXPECT_EQ(to_hex(bytes), to_hex(frame(reply(number_of(bytes), type, answered))));
    return bytes;
  }

  void say(const Bytes& message) { service.send(frame(message), client); }
  void result(unsigned answered, const Bytes& payload = kNull, int status = 0) {
    say(reply(++serial, 2, answered, status, payload));
  }
  void answer_agent_message(int type, const Bytes& object) {
    const unsigned number = expect_agent_message(type);
    front.send(frame(agent_reply(number, object)), client);
  }

  Bytes admit() {
    answer_agent_message(6, kAddr + loopback(2, service.port()));
    const Bytes login = next(service);
    result(number_of(login));
    return login;
  }
  void log_in() {
    const auto agent = meanwhile([&] { admit(); });
    ASSERT_EQ(user().state(), DS_LOGGED_IN);
  }

  /// The agent is found at one address, and serves its clients at another.
  UdpSocket front{{"127.0.0.1", agent_port()}};
  UdpSocket service{{"127.0.0.2", agent_port()}};
  Endpoint client;
  unsigned serial = 100;
};

TEST_F(Protocol, LogsInWhereTheAnswerPointsAndTakesLeave) {
  auto agent = std::async(std::launch::async, [&] { return admit(); });
  EXPECT_EQ(user().agent_address(), DSAddr(agent_port(), "127.0.0.2"));
  const Bytes login = agent.get();
  EXPECT_EQ(login, frame(request(number_of(login), 0,
                                 kLogin + text(*base::own_host_name()) + text("") + text("") +
                                     text(BaseUtil::user_name()) + word(getpid()) + word(1) +
                                     word(user().port()))));

  CORBA_ORB::shutdown();
  EXPECT_EQ(expect_request(10), number_of(login) + 1);
  EXPECT_EQ(DSUser::instance(1), nullptr);
}

TEST_F(Protocol, SpeaksFromTheAdaptersAddress) {
  std::string words[] = {"test", "-OAipaddr", "127.0.0.7", "-OAagent", "0"};
  char* argv[std::size(words)] = {};
  for (std::size_t i = 0; i < std::size(words); ++i) argv[i] = words[i].data();
  int argc = std::size(argv), none = 0;
  CORBA::ORB_init(none, nullptr)->BOA_init(argc, argv);

  log_in();
  EXPECT_EQ(client.host, "127.0.0.7");
}

TEST_F(Protocol, DiscoveryPassesOverUnsuitableAnswers) {
  const auto agent = meanwhile([&] {
    const Bytes wrong_place = kAddr + loopback(9, 9);
    for (const Bytes& answer : {agent_reply(0, wrong_place, 4), agent_reply(0, wrong_place, 5, -1),
                                agent_reply(0, kNull), request(1, 2)}) {
      expect_agent_message(6);
      front.send(frame(answer), client);
    }
    admit();
  });
  EXPECT_EQ(user().state(), DS_LOGGED_IN);
}

TEST_F(Protocol, EachOperationSendsItsRequest) {
  log_in();
  const auto agent = meanwhile([&] {
    const Bytes a = kName + agent_wire::name("a");
    result(expect_request(3, a), kProviderOfA);
    for (const int type : {5, 6}) result(expect_request(type, kProviderOfA));
    for (const int type : {4, 7}) result(expect_request(type, a));
    result(expect_request(8), kSet + word(32) + word(1) + kAddr + loopback(7, 70));
    result(expect_request(8), kNull, -1);
    result(expect_request(3, a), a);
    expect_agent_message(7, kProvider + agent_wire::name("a", kName + agent_wire::name("IOR:")) +
                                loopback(1, 80) + loopback(1, 0) + loopback(1, agent_port()) +
                                word(0) + word(0));
  });

  int status = 1;
  const base::Ref found(user().getProvider(name("a"), status));
  ASSERT_TRUE(found);
  EXPECT_EQ(user().registerProvider(found.get()), 0);
  EXPECT_EQ(user().registerProvider(found.get()), -994);
  EXPECT_EQ(user().removeProvider(found.get()), 0);
  EXPECT_EQ(user().removeProvider(found.get()), -993);
  Watcher watcher;
  EXPECT_EQ(user().trigger(name("a"), watcher), 0);
  EXPECT_EQ(user().removeTrigger(name("a"), watcher), 0);
  EXPECT_EQ(user().removeTrigger(name("a"), watcher), -992);
  EXPECT_EQ(base::Ref(user().allAgentAddresses(status))->occurrencesOf(DSAddr(70, "127.0.0.7")),
            1U);
  EXPECT_EQ(user().allAgentAddresses(status), nullptr);
  EXPECT_EQ(status, -999);
  EXPECT_EQ(user().getProvider(name("a"), status), nullptr);
  EXPECT_EQ(status, 0);
  found->agent_address.port(agent_port());
  user().markSuspect(*found);
}

TEST_F(Protocol, AnswersTheAgentWhileItWaitsAndAsksAgainAtOnce) {
  log_in();
  const auto agent = meanwhile([&] {
    const Bytes a = kName + agent_wire::name("a");
    const unsigned asked = expect_request(3, a);
    say(request(7, 2));
    const Bytes alive = expect_answer(4, 7);
    EXPECT_EQ(expect_request(3, a), asked);
    say(request(7, 2));
    EXPECT_EQ(next(service), alive);
    expect_request(3, a);
    // It bears the number of the message before it, so it counts as a repetition.
    say(reply(7, 2, asked, -1));
    result(expect_request(3, a));
  });
  EXPECT_EQ(look_up("a"), 0);
}

TEST_F(Protocol, StrangersCanNeitherAnswerNorDisturb) {
  log_in();
  const auto agent = meanwhile([&] {
    const unsigned asked = expect_request(3, kName + agent_wire::name("a"));
    UdpSocket stranger({"127.0.0.66"});
    stranger.send(frame(reply(1, 2, asked, 0, kProviderOfA)), client);
    stranger.send(frame(request(2, 10)), client);
    stranger.send(frame(kRequest), client);
    stranger.send({}, client);
    // The host that answered the discovery is no stranger.
    front.send(frame(reply(3, 2, asked, -1)), client);
  });
  EXPECT_EQ(standard_output_of([] { EXPECT_EQ(look_up("a"), -993); }), "");
  EXPECT_FALSE(front.receive(Duration(0)));
}

TEST_F(Protocol, DropsMessagesWhoseTypeBeliesTheirClass) {
  log_in();
  const Bytes message = hex("':' 000000 0000000c 'DSMessage' 000000") + kVersion;
  say(message + word(1) + word(1) + kNoCookie);
  say(message + word(2) + word(2) + kNoCookie);
  say(kRequest + kVersion + word(2) + word(3) + kNoCookie + word(6) + kNull);
  say(kReply + kVersion + word(1) + word(4) + kNoCookie + word(10) + word(0) + word(0) + kNull);
  say(request(5, 2));
  ASSERT_TRUE(dispatch_until([&] { return readable(service.fd(), Duration(0)); }));
  expect_answer(4, 5);
}

TEST_F(Protocol, ARepeatedNotificationIsAcknowledgedTwiceAndDeliveredOnce) {
  log_in();
  auto agent = meanwhile([&] { result(expect_request(4, kName + agent_wire::name("a"))); });
  Watcher watcher;
  user().trigger(name("a"), watcher);
  agent.get();

  say(reply(1, 6, 0, 0, kProviderOfA));
  say(reply(1, 6, 0, 0, kProviderOfA));
  say(reply(2, 6, 0, 0, kAddr + loopback(1, 1)));
  say(reply(3, 6, 0, -95, kProviderOfA));
  ASSERT_TRUE(dispatch_until([&] { return watcher.news.ends_with("-80"); }));
  EXPECT_EQ(watcher.news, "+80-80");
  for (const unsigned number : {1, 1, 2, 3}) expect_answer(1, number);
}

TEST_F(Protocol, AFailureWhileReconnectingEndsOnlyThatTry) {
  log_in();
  const auto agent = meanwhile([&] {
    const Bytes a = kName + agent_wire::name("a");
    result(expect_request(4, a));
    result(expect_request(3, a), kNull, -97);
    admit();
    result(expect_request(4, a), kNull, -97);
    admit();
    result(expect_request(4, a));
    result(expect_request(3, a));
  });
  Watcher watcher;
  user().trigger(name("a"), watcher);
  EXPECT_EQ(look_up("a"), 0);
}

TEST_F(Protocol, GivesUpOnAnAgentThatForgetsItAfterEveryLogin) {
  log_in();
  const auto agent = meanwhile([&] {
    for (int round = 0; round < 6; ++round) {
      result(number_of(next(service)), kNull, -97);
      admit();
    }
  });
  EXPECT_EQ(look_up("a"), -1000);
}

TEST_F(Protocol, AListingIsOneFrameEachWayAndLosesStrayElements) {
  log_in();
  const auto agent = meanwhile([&] {
    TcpListener handler;
    const auto serve = [&](int type, const Bytes& payload, const Bytes& listing) {
      // The listing is asked of the host that serves the client, at the port of discovery.
      const Bytes question = next(service);
      EXPECT_EQ(question, frame(agent_message(number_of(question), 9)));
      say(agent_reply(0, kAddr + loopback(1, handler.port())));
      TcpStream stream = handler.accept();
      const Bytes asked = stream.receive(frame(request(0, type, payload)).size());
      EXPECT_EQ(asked, frame(request(number_of(asked), type, payload)));
      stream.send(frame(reply(1, 2, number_of(asked), 0, listing)));
    };
    serve(11, kNull,
          kSet + word(4) + word(2) + kAddr + loopback(1, 1) + kName + agent_wire::name("a"));
    serve(9, kName + agent_wire::name("a"), kNull);
  });

  int status = 1;
  const base::Ref names(user().allNames(status, false));
  ASSERT_TRUE(names);
  EXPECT_EQ(names->size(), 1U);
  EXPECT_EQ(names->occurrencesOf(*base::Ref(name("a"))), 1U);
  EXPECT_EQ(user().allProviders(name("a"), status, false), nullptr);
  EXPECT_EQ(status, 0);
}

TEST_F(Protocol, AMergeWithoutAFirstSetStartsFromAnEmptyOne) {
  Agent other("127.0.0.3");
  other.add("far");
  log_in();
  const auto agent = meanwhile([&] {
    result(expect_request(8), kSet + word(4) + word(2) + kName + agent_wire::name("stray") + kAddr +
                                  loopback(3, agent_port()));
    TcpListener handler;
    next(service);
    say(agent_reply(0, kAddr + loopback(1, handler.port())));
    TcpStream stream = handler.accept();
    stream.send(frame(reply(1, 2, 0)));
    stream.receive_to_end();
  });
  int status = 1;
  const base::Ref names(user().allNames(status, true));
  EXPECT_EQ(status, 0);
  ASSERT_TRUE(names);
  EXPECT_EQ(names->occurrencesOf(*base::Ref(name("far"))), 1U);
}

TEST_F(Protocol, ASignalInABlockingWaitStillSendsTheCloseRequest) {
  for (const int signal : {SIGINT, SIGTERM}) {
    Process tool({built("bin/domscan"), "-ORBagentaddr", "127.0.0.1", "-a"});
    admit();
    const unsigned asked = expect_request(8);
    EXPECT_EQ(tool.stop(signal).status, 0);
    Bytes last = next(service);
    while (number_of(last) == asked) last = next(service);
    EXPECT_EQ(last, frame(request(asked + 1, 10)));
  }
}

TEST_F(Protocol, ALoginAnsweredOutOfTurnEndsTheProcess) {
  Process tool({built("bin/domscan"), "-ORBagentaddr", "127.0.0.1", "-a"});
  answer_agent_message(6, kAddr + loopback(2, service.port()));
  say(reply(1, 4, number_of(next(service))));
  const Outcome outcome = tool.wait();
  EXPECT_EQ(outcome.out, "DSUser::login: Unexpected reply while logging in\n");
  EXPECT_EQ(outcome.status, 1);
}

}  // namespace
}  // namespace test
