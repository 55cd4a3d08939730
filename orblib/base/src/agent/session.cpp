// Getting logged in with an agent, and staying so.
#include <cstdlib>
#include <iostream>
#include <utility>

#include "orblib/base/src/agent/clock.h"
#include "orblib/base/src/agent/discovery.h"
#include "orblib/base/src/agent/farewell.h"
#include "orblib/base/src/agent/sockets.h"
#include "orblib/base/src/agent/user.h"
#include "orblib/base/src/process/scope.h"
#include "orblib/dispatch/src/dispatcher.h"

namespace {

constexpr int kRetrySeconds = 15;

}  // namespace

void DSUser::open_socket() {
  base::bind_locally(_socket);
  // It hears from any address of the agent, so only the system can tell that the agent is gone.
  base::hear_refusals(_socket.fd());
}

void DSUser::close_socket() {
  if (!_socket.is_open()) return;
  base::withdraw_farewell();
  dpDispatcher::instance()->unlink(_socket.fd());
  _socket.close();
}

void DSUser::start_timer(long seconds) {
  stop_timer();
  if (ended()) return;
  base::start_agent_timer(*dpDispatcher::instance(), seconds, this);
  _timer_armed = true;
}

void DSUser::stop_timer() {
  if (std::exchange(_timer_armed, false)) dpDispatcher::instance()->stopTimer(this);
}

void DSUser::repeatConnect(int tries, int port) {
  const InUse in_use(*this);
  const base::ScopedValue connecting(_connecting, true);
  for (int left = tries; left > 0 && !ended(); --left) {
    connect(port);
    // An agent that refuses the login to the last is kept for want of a better one.
    const bool settled = login() || (left == 1 && connected());
    if (settled && register_again()) break;
  }
  if (ended()) return;
  if (!connected()) {
    std::cout << "Corvane: Unable to locate agent. Will try every " << kRetrySeconds
              << " seconds to locate agent" << std::endl;
  }
  start_timer(connected() ? _keep_alive_timer : kRetrySeconds);
}

void DSUser::connect(int port) {
  const std::optional<base::FoundAgent> agent = base::discover_agent(port);
  if (!agent || base::connect_to(_socket, agent->address) != KSudpstream::kOk) return;
  _agent_address = agent->address;
  _agent_source = agent->source;
  _former_refused = std::exchange(_refused, false);
  for (KSrtt& estimator : _estimators) estimator.init();
  _last_heard = 0;
  _last_number.reset();
  _state = DS_CONNECTED;
  dpDispatcher::instance()->link(_socket.fd(), dpDispatcher::ReadMask, this);
  base::prepare_farewell(_socket.fd(), _agent_address);
}

int DSUser::login() {
  if (_state != DS_CONNECTED) return _state == DS_LOGGED_IN;
  const InUse in_use(*this);
  const auto [status, reply] = ask(DSRequest::REQ_LOGIN, _login.get(), kSession);
  if (status != kOk) return 0;

  if (reply->reply_type != DSReply::REP_RESULT) {
    std::cout << "DSUser::login: Unexpected reply while logging in\n" << std::flush;
    std::exit(EXIT_FAILURE);
  }
  if (reply->status == DSReply::ST_VERSION_MISMATCH) {
    std::cout << "Version mismatch with agent at " << _agent_address.ntoa() << "\n";
  }
  if (reply->status != DSReply::ST_OK && reply->status != DSReply::kAlreadyLoggedIn) return 0;
  _state = DS_LOGGED_IN;
  return 1;
}

bool DSUser::register_again() {
  _last_notification.reset();
  // Trigger handlers run during these exchanges, and may change the tables.
  for (const auto& provider : _providers.elements()) {
    if (ask(DSRequest::REQ_REG_PROVIDER, provider.get(), kRegistration).status != kOk) return false;
  }
  for (const auto& entry : _triggers.elements()) {
    DSResource* const name = static_cast<DSAssoc&>(*entry).key();
    if (!_triggers.includesKey(*name)) continue;
    if (ask(DSRequest::REQ_REG_TRIGGER, name, kLookUp).status != kOk) return false;
  }
  return true;
}

void DSUser::reconnect() {
  if (ended()) return;
  const InUse in_use(*this);
  _state = DS_RECONNECTING;
  close_socket();
  open_socket();
  // Within a try of `repeatConnect`, the lost agent ends that try. The next one looks again.
  if (_connecting) return;

  const base::ScopedValue interrupted_wait(_wait, Wait::kIdle);
  const base::ScopedValue interrupted_request(_pending, {});
  repeatConnect(kTries, _agent_port);
  if (connected()) _reconnected = true;
}

void DSUser::switchAgent(int port) {
  _agent_port = port;
  reconnect();
}

void DSUser::timerExpired(long /*sec*/, long /*usec*/) {
  const InUse in_use(*this);
  stop_timer();
  if (!connected()) reconnect();
  if (!connected()) return;

  const long idle = base::agent_clock() - _last_heard;
  if (idle < _keep_alive_timer) {
    start_timer(_keep_alive_timer - idle);
    return;
  }
  if (_wait == Wait::kIdle) ask(DSRequest::REQ_ARE_YOU_ALIVE, nullptr, kSession);
  start_timer(connected() ? _keep_alive_timer : kRetrySeconds);
}
