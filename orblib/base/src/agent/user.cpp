// The beginning and the end of the agent client, and its diagnostics.
#include "orblib/base/src/agent/user.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "orblib/base/src/agent/orb_settings.h"
#include "orblib/base/src/process/agent_hooks.h"
#include "orblib/base/src/process/base_util.h"
#include "orblib/base/src/process/settings.h"
#include "orblib/tav/src/iop/util.h"

namespace {

void _exit_handler() { DSUser::shutdown(); }

// A port other than the default is taken as it is. Otherwise the setting comes first, and
// BEACON_PORT counts only while the port is still 14000: with a setting of 15000 the variable is
// ignored, with a setting of 0 or 14000 it wins. The result is written back only if there was a
// setting.
int choose_port(int port) {
  if (port != DSUser::kDefaultPort) return port;
  const int setting = base::Settings::agent_port();
  if (setting != 0) port = setting;
  const char* variable = BaseUtil::GetProperty("BEACON_PORT");
  if (variable && port == DSUser::kDefaultPort) port = std::atoi(variable);
  if (setting != 0) base::Settings::agent_port(static_cast<unsigned short>(port));
  return port;
}

// From the start, so that no client is opened after the ORB's shutdown even if none was before.
[[maybe_unused]] const bool hooked = (base::set_agent_shutdown_hook(DSUser::shutdown), true);

}  // namespace

DSUser* DSUser::_instance = nullptr;
int DSUser::_isShutdown = 0;
int DSUser::_keep_alive_timer = 120;
long DSUser::_silence_patience = DSUser::kSilencePatience;

DSUser* DSUser::instance(int create) {
  if (!_instance && !_isShutdown && create) _instance = open(nullptr, nullptr);
  return _instance;
}

DSUser* DSUser::open(const char* loginName, const char* further, int port) {
  auto* const user = new DSUser(loginName, further);
  user->_agent_port = choose_port(port);
  user->repeatConnect(kTries, user->_agent_port);
  if (!user->connected()) {
    std::cout << "DSUser:: Unable to contact agent. Make sure there is an agent running on this "
                 "network"
              << std::endl;
  } else if (user->debug()) {
    std::cout << "DSUser:: Connected to agent [" << user->_agent_address << "]" << std::endl;
  }
  return user;
}

DSUser::DSUser(const char* loginName, const char* further)
    : _login(base::make_ref<DSLogin>(loginName, further)) {
  debug(std::atoi(base::orb_property("ORBagentDebug").value_or("0").c_str()));
  // Must come before `port()` is read: the login record carries the port on which this client
  // answers liveness checks.
  bind(0);
  _login->verify_port = port();
  open_socket();
  // Set before `open` goes on to connect, so that a call of `instance` made meanwhile gives this
  // client and does not open a second one.
  _instance = this;

  static bool registered = false;
  if (!std::exchange(registered, true)) TAVUtil::atexit(_exit_handler);
}

DSUser::~DSUser() {
  close_socket();
  stop_timer();
  if (_instance == this) _instance = nullptr;
}

void DSUser::shutdown() {
  // Set first, so that nothing that runs during `close` can open a new client through `instance`.
  _isShutdown = 1;
  if (DSUser* const user = std::exchange(_instance, nullptr)) user->close();
}

// May run inside another operation, as when a trigger handler shuts the client down. `_uses` then
// goes from 1 to 2 and back to 1, and the outer operation's `InUse` deletes the client when it
// ends. Called on its own, the count falls to 0 here and the client is gone on return.
void DSUser::close() {
  const InUse in_use(*this);
  // The leave-taking needs the socket, so it is sent before the socket is closed.
  if (connected()) _socket.send(DSRequest(DSRequest::REQ_CLOSE));
  close_socket();
  stop_timer();
  if (_instance == this) _instance = nullptr;
  _state = DS_UNCONNECTED;
  _closed = true;
}

DSUser::InUse::~InUse() {
  if (--_user._uses == 0 && _user._closed) delete &_user;
}

void DSUser::error(const char* text) const {
  if (debug()) std::cout << text << std::endl;
}

void DSUser::syserror(const char* text) const {
  // Comes before `error`, whose output could change `errno`.
  if (debug()) std::perror("DSUser: ");
  error(text);
}

void DSUser::complain(const char* text, const DSReply& reply) const {
  if (debug()) std::cout << text << reply << std::flush;
}
