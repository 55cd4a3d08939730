// One request to the agent, sent until it is answered.
#include "orblib/base/src/agent/timer.h"
#include "orblib/base/src/agent/user.h"
#include "orblib/base/src/process/scope.h"

/// Waits on a dispatcher of its own, so that nothing but the agent is served meanwhile.
class DSUser::Exchange {
 public:
  Exchange(DSUser& user, const DSRequest& request, KSrtt& rtt, long seconds)
      : _user(user), _request(request), _rtt(rtt) {
    if (!_rtt.initialized) _rtt.init();
    _rtt.retransmissions = 0;
    if (seconds > 0) _limit.start(seconds);
  }
  Exchange(const Exchange&) = delete;
  Exchange& operator=(const Exchange&) = delete;
  ~Exchange() { _rtt.stop(); }

  int run() {
    // The count ends the exchange with an agent that takes every login and no request.
    while (has_agent() && _reconnections <= kTries) {
      if (_user._socket.send(_request) == KSudpstream::kRefused) {
        _user._refused = true;
        reconnect();
        continue;
      }
      if (std::exchange(_restart, false)) _retransmission.start(_rtt.start());
      await_event();

      if (!has_agent()) break;
      if (_user._reconnected) {
        _restart = true;
        ++_reconnections;
        continue;
      }
      if (_user._wait == Wait::kAnswered) return kOk;
      if (_limit.fired()) return kTimedOut;
      if (_retransmission.fired()) back_off();
    }
    return kNoAgent;
  }

 private:
  bool has_agent() const { return !_user.ended() && _user.connected(); }

  /// Returns when the agent has sent something that was served, or a timer has fired. Strangers
  /// and the replies that were dropped don't count.
  void await_event() {
    _user._wait = Wait::kWaiting;
    _user._reconnected = _user._agent_spoke = false;
    const int fd = _user._socket.fd();
    _dispatcher.link(fd, dpDispatcher::ReadMask, &_user);
    const auto happened = [this] {
      return _user._agent_spoke || _limit.fired() || _retransmission.fired();
    };
    do {
      _dispatcher.dispatch();
    } while (has_agent() && !_user._reconnected && !happened());
    _dispatcher.unlink(fd);
  }

  void back_off() {
    _restart = true;
    if (++_rtt.retransmissions <= KSrtt::MAXNREXMT) return;
    _rtt.initialized = 0;
    reconnect();
  }

  void reconnect() {
    ++_reconnections;
    _user.reconnect();
  }

  DSUser& _user;
  const DSRequest& _request;
  KSrtt& _rtt;
  dpDispatcher _dispatcher;
  DSTimer _retransmission{_dispatcher};
  DSTimer _limit{_dispatcher};
  /// Whether the next send begins a new time-out.
  bool _restart = true;
  int _reconnections = 0;
};

int DSUser::sendAndWaitForReply(DSRequest* request, KSrtt& rtt, long seconds) {
  const base::Ref owner(request);
  _last_reply.reset();
  _pending = owner;
  const base::ScopeExit finish([this] {
    _pending.reset();
    _wait = Wait::kIdle;
  });
  return Exchange(*this, *request, rtt, seconds).run();
}

DSUser::Answer DSUser::ask(DSRequest::RequestType type, DSResource* payload, Traffic traffic,
                           long seconds) {
  const int status =
      sendAndWaitForReply(new DSRequest(type, payload), _estimators[traffic], seconds);
  return {status, std::exchange(_last_reply, {})};
}

base::Unheard DSUser::why_unanswered() const {
  return _refused ? base::Unheard::kRefused : base::Unheard::kNoAnswer;
}

int DSUser::refusal() const {
  if (_state < DS_LOGGED_IN) return kNotLoggedIn;
  return _wait == Wait::kIdle ? kOk : kBusy;
}
