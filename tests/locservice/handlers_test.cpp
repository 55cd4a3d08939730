// Every kind of object that arms timers on the process dispatcher leaves it when it is destroyed.

#include <arpa/inet.h>

#include <functional>
#include <memory>

#include "orblib/base/src/agent/clock.h"
#include "orblib/base/src/agent/timer.h"
#include "orblib/base/src/agent/user.h"
#include "orblib/base/src/agent/verify.h"
#include "orblib/tav/src/giop/connection.h"
#include "orblib/tav/src/giop/reply_waiter.h"
#include "orblib/tav/src/transport/tcp_connection.h"
#include "tests/locservice/fixture.h"
#include "tests/support/sockets.h"

namespace location {
namespace {

/// Whether the dispatcher has neither a timer nor a descriptor of anyone.
bool is_empty(const dpDispatcher& dispatcher) {
  if (dispatcher.calculateTimeout(nullptr)) return false;
  for (int fd = 0; fd < dpFdMask::kCapacity; ++fd) {
    for (const auto kind :
         {dpDispatcher::ReadMask, dpDispatcher::WriteMask, dpDispatcher::ExceptMask}) {
      if (dispatcher.handler(fd, kind)) return false;
    }
  }
  return true;
}

/// A handler whose owner forgets to take it off the dispatcher.
struct Forgetful : dpIOHandler {
  explicit Forgetful(int fd) {
    dpDispatcher::instance()->link(fd, dpDispatcher::ReadMask, this);
    dpDispatcher::instance()->startTimer(0, 0, this);
  }
  int inputReady(int) override { return 0; }
  void timerExpired(long, long) override { ADD_FAILURE() << "called after its end"; }
};

struct Kind {
  const char* name;
  /// Has an object of the kind arm its timers or link its descriptors, and gives what destroys it.
  std::function<std::function<void()>()> arm;
};

TEST(Handlers, LeaveTheDispatcherWhenTheyAreDestroyedWithATimerArmedOrADescriptorLinked) {
  const test::Agent agent;
  base::set_agent_second(1);
  const test::UdpSocket deaf;
  const test::TcpListener listener;
  const Kind kinds[] = {
      {"a handler of the application's own",
       [&] {
         auto handler = std::make_shared<Forgetful>(deaf.fd());
         return [handler]() mutable { handler.reset(); };
       }},
      {"the agent client, logged in and keeping its login alive",
       [] {
         std::string words[] = {"test", "-ORBagentaddr", "127.0.0.1"};
         char* argv[] = {words[0].data(), words[1].data(), words[2].data()};
         int argc = std::size(argv);
         CORBA::ORB_init(argc, argv);
         EXPECT_NE(DSUser::instance(1), nullptr);
         return [] { DSUser::shutdown(); };
       }},
      {"a timer of an agent exchange",
       [] {
         auto timer = std::make_shared<DSTimer>(*dpDispatcher::instance());
         timer->start(1);
         return [timer]() mutable { timer.reset(); };
       }},
      {"the verify port, probing a silent peer",
       [&] {
         auto port = std::make_shared<DSVerify>();
         EXPECT_EQ(port->verify(DSAddr(deaf.port(), "127.0.0.1")), DSVerify::kDone);
         return [port]() mutable { port.reset(); };
       }},
      {"a connection, linked to the dispatcher",
       [&] {
         const TAV_var<TAVTCPConn> transport(new TAVTCPConn);
         sockaddr_in peer{};
         peer.sin_family = AF_INET;
         peer.sin_port = htons(listener.port());
         peer.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
         transport->connect(&peer, 0);
         std::shared_ptr<TAVGIOPConn> connection(new TAVGIOPConn(transport.get()));
         connection->link(nullptr);
         return [connection]() mutable { connection.reset(); };
       }},
      {"the reply timer of a connection",
       [] {
         auto timer = std::make_shared<TAVTimer>(dpDispatcher::instance());
         timer->start(0);
         return [timer]() mutable { timer.reset(); };
       }},
  };
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    const std::function<void()> destroy = kind.arm();
    ASSERT_FALSE(is_empty(*dpDispatcher::instance())) << "nothing armed or linked";
    destroy();
    EXPECT_TRUE(is_empty(*dpDispatcher::instance()));
    // Longer than any of their timers, with an agent second of a millisecond.
    timeval cycle{0, 300'000};
    dpDispatcher::instance()->dispatch(&cycle);
  }
}

}  // namespace
}  // namespace location
