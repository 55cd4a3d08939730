// The agent's sockets, and all that it does for those who have not logged in.
#include "tests/support/agent/server.h"

#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <csignal>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "orblib/base/src/agent/sockets.h"
#include "orblib/dispatch/src/dispatcher.h"

namespace test_agent {
namespace {

constexpr std::string_view kGarbage = "not a frame";
constexpr int kProbeMilliseconds = 100;

/// On this machine a closed port refuses at once, if the system knows whom the socket talks to.
bool port_is_closed(const DSAddr& address) {
  const sockaddr_in peer = address.socket_address();
  KSudpstream probe;
  probe.bind(0);
  if (::connect(probe.fd(), reinterpret_cast<const sockaddr*>(&peer), sizeof peer) < 0) return true;
  probe.send(&peer, DSRequest(DSRequest::REQ_ARE_YOU_ALIVE));
  pollfd outcome{probe.fd(), POLLIN, 0};
  return ::poll(&outcome, 1, kProbeMilliseconds) > 0 && (outcome.revents & POLLERR);
}

}  // namespace

Server::Server(const Options& options)
    : _address(options.port, options.host.c_str()),
      _claimed(options.claimed.empty() ? _address : DSAddr(options.port, options.claimed.c_str())),
      _handler_host(_address.address()) {
  for (const std::string& peer : options.peers) {
    _peers.emplace(DSAddr(0, peer.c_str()).address(), options.port);
  }
  const std::string quad = _address.ntoa();
  if (_datagrams.bind(options.port, quad.c_str()) != 0 || _listings.listen(0, quad.c_str()) != 0 ||
      (!options.also_at.empty() && _broadcasts.bind(options.port, options.also_at.c_str()) != 0)) {
    throw std::runtime_error("cannot listen at " + quad + ":" + std::to_string(options.port));
  }
  for (const int fd : {_datagrams.fd(), _broadcasts.fd(), _listings.fd()}) {
    if (fd >= 0) dpDispatcher::instance()->link(fd, dpDispatcher::ReadMask, this);
  }
}

int Server::inputReady(int fd) {
  if (fd == _listings.fd()) {
    serve_listing(_listings, _registry);
  } else if (_impostor && fd == _impostor->listings.fd()) {
    serve_listing(_impostor->listings, _impostor->registry);
  } else {
    serve_datagram(fd == _datagrams.fd() ? _datagrams : _broadcasts);
  }
  return 0;
}

void Server::note(const std::string& event, const DSName* name) {
  if (++_heard[event] == _halt_at && event == _halt_event) std::raise(_halt_signal);
  if (name && ++_heard[event + " " + name->text()] == 1) {
    _history[event].append(name->text()).append(" ");
  }
}

void Server::send(const Endpoint& to, const KSTransObject& message) {
  if (_late_milliseconds > 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(_late_milliseconds));
  }
  const sockaddr_in peer = DSAddr(to.second, to.first).socket_address();
  if (spend(_to_garble)) {
    ::sendto(_datagrams.fd(), kGarbage.data(), kGarbage.size(), 0,
             reinterpret_cast<const sockaddr*>(&peer), sizeof peer);
    return;
  }
  _datagrams.send(&peer, message);
  if (spend(_to_repeat)) _datagrams.send(&peer, message);
}

void Server::serve_datagram(KSudpstream& socket) {
  sockaddr_in sender{};
  const auto message = base::received<DSResource>(socket.receive(&sender));
  if (spend(_to_drop)) return;

  const Endpoint from{sender.sin_addr.s_addr, ntohs(sender.sin_port)};
  if (auto* request = base::object_cast<DSRequest>(message.get())) {
    on_request(from, *request);
  } else if (const auto* reply = base::object_cast<DSReply>(message.get())) {
    on_reply(*reply);
  } else if (const auto* answer = base::object_cast<DSAReply>(message.get())) {
    on_peer_answer(*answer);
  } else if (const auto* question = base::object_cast<DSAMessage>(message.get())) {
    on_agent_message(from, *question);
  }
}

void Server::on_agent_message(const Endpoint& from, const DSAMessage& message) {
  const auto answer = [&](DSResource* object) {
    send(from, DSAReply(DSAReply::AREP_LOCATED, message, DSAReply::AST_OK, object));
  };
  const auto* name = base::object_cast<DSName>(message.object.get());
  const auto* provider = base::object_cast<DSProvider>(message.object.get());

  if (message.type == DSAMessage::AMSG_LOCATE_AGENT) {
    note("locate");
    answer(new DSAddr(_claimed));
  } else if (message.type == DSAMessage::AMSG_CLIENT_HANDLER) {
    note("handler");
    if (_impostor) {
      const sockaddr_in peer = DSAddr(from.second, from.first).socket_address();
      auto* const forged = new DSAddr(_impostor->listings.port(), _impostor->host);
      _impostor->datagrams.send(
          &peer, DSAReply(DSAReply::AREP_LOCATED, message, DSAReply::AST_OK, forged));
    }
    if (!mutes_handler_question()) answer(new DSAddr(_listings.port(), _handler_host));
  } else if (message.type == DSAMessage::AMSG_SUSPECT_PROVIDER && provider) {
    note("suspect", &provider->name);
    examine(*provider);
  } else if (message.type == kPeerFind && name) {
    answer(_registry.first(*name));
  } else if (message.type == kPeerWatch && name) {
    _watchers[key_of(*name)].insert(from);
    if (DSProvider* up = _registry.first(*name)) notify(from, *up, DSReply::ST_OK);
  }
}

bool Server::mutes_handler_question() {
  if (spend(_handler_answers_first)) return false;
  bool muted = spend(_handler_questions_to_ignore);
  if (!muted && _flap_ignored > 0) {
    muted = _flap_position >= _flap_answered;
    _flap_position = (_flap_position + 1) % (_flap_answered + _flap_ignored);
  }
  if (muted) note("muted");
  return muted;
}

void Server::examine(const DSProvider& suspect) {
  const long owner = _registry.owner_of(suspect);
  for (const auto& [client, login] : _clients) {
    if (login->process_id != owner) continue;
    if (port_is_closed(DSAddr(login->verify_port, client.first))) drop_client(client);
    return;
  }
}

void Server::serve_listing(KStcpstream& listener, const Registry& registry) {
  std::unique_ptr<KStcpstream> client(listener.acceptConnection());
  const auto request = base::received<DSRequest>(client ? client->receive() : nullptr);
  if (!request) return;

  base::Ref<DSSet> listing;
  const auto* name = base::object_cast<DSName>(request->payload.get());
  if (request->request_type == DSRequest::REQ_ALL_NAMES) {
    note("names");
    listing = registry.names();
  } else if (request->request_type == DSRequest::REQ_ALL_PROVIDERS && name) {
    note("list", name);
    listing = registry.providers(*name);
  }
  const auto status = listing ? DSReply::ST_OK : kRefused;
  answer_listing(std::move(client), DSReply(DSReply::REP_RESULT, *request, status, listing.get()));
}

}  // namespace test_agent
