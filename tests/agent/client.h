#pragma once

#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

#include "orblib/base/src/agent/clock.h"
#include "orblib/base/src/agent/user.h"
#include "orblib/dispatch/src/dispatcher.h"
#include "orblib/tav/src/core/corba_orb.h"
#include "tests/support/agent/agent.h"

namespace test {

inline DSName* name(const char* text) { return new DSName(text, DS_ARG_NAME, DS_SVC_PROVIDER); }

inline DSProvider* provider(const char* text, int port = 1) {
  return new DSProvider(*base::Ref(name(text)), DSAddr(port, "127.0.0.1"));
}

inline void hurry() { base::set_agent_second(kHurriedSecond.count()); }

/// Runs the process dispatcher until the condition holds.
template <class Condition>
bool dispatch_until(Condition holds) {
  return eventually([&] {
    timeval no_wait{};
    dpDispatcher::instance()->dispatch(&no_wait);
    return holds();
  });
}

/// Notes "+" or "-" and the port of each provider that it hears of.
struct Watcher : DSTriggerHandler {
  void trigger(const DSProvider& up) override { hear("+", up); }
  void lostProvider(const DSProvider& down) override { hear("-", down); }
  void hear(const std::string& sign, const DSProvider& provider) {
    news += sign + std::to_string(provider.address.port());
    if (then) then();
  }

  std::string news;
  std::function<void()> then;
};

/// For cases in which this process is the client of an agent on 127.0.0.1.
class Client : public testing::Test {
 protected:
  Client() {
    std::string words[] = {"test", "-ORBagentaddr", "127.0.0.1"};
    char* argv[] = {words[0].data(), words[1].data(), words[2].data()};
    int argc = std::size(argv);
    CORBA::ORB_init(argc, argv);
  }
  ~Client() override {
    DSUser::shutdown();
    DSUser::_isShutdown = 0;
  }

  static DSUser& user() { return *DSUser::instance(1); }

  /// The status of a look-up.
  static int look_up(const char* text, long seconds = 0) {
    int status = 1;
    const base::Ref found(user().getProvider(name(text), status, seconds));
    return status;
  }
};

}  // namespace test
