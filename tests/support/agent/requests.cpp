// What the agent does for its clients.
#include "tests/support/agent/server.h"

namespace test_agent {
namespace {

constexpr const char* kForeignVersion = "Tessaron 9.9";

}  // namespace

void Server::reply(const Endpoint& to, const DSRequest& request, DSReply::StatusCode status,
                   DSResource* payload) {
  DSReply result(DSReply::REP_RESULT, request, status, payload);
  if (spend(_to_misversion)) result.version = KSString(kForeignVersion);
  send(to, result);
}

void Server::on_request(const Endpoint& from, DSRequest& request) {
  DSResource* const payload = request.payload.get();
  if (auto* login = base::object_cast<DSLogin>(payload)) {
    on_login(from, request, *login);
  } else if (request.request_type == DSRequest::REQ_CLOSE) {
    note("close");
    drop_client(from);
  } else if (!_clients.contains(from)) {
    reply(from, request, DSReply::ST_CLIENT_UNKNOWN);
  } else if (auto* name = base::object_cast<DSName>(payload)) {
    on_name_request(from, request, *name);
  } else if (auto* provider = base::object_cast<DSProvider>(payload)) {
    on_provider_request(from, request, *provider);
  } else if (request.request_type == DSRequest::REQ_ARE_YOU_ALIVE) {
    note("alive");
    send(from, DSReply(DSReply::REP_ALIVE, request));
  } else if (request.request_type == DSRequest::REQ_ALL_AGENTS) {
    note("agents");
    const auto others = base::make_ref<DSSet>();
    for (const auto& [address, port] : _peers) others->add(*base::make_ref<DSAddr>(port, address));
    reply(from, request, spend(_to_refuse) ? kRefused : DSReply::ST_OK, others.get());
  }
}

void Server::on_login(const Endpoint& from, const DSRequest& request, DSLogin& login) {
  note("login");
  if (_login_status == DSReply::ST_OK || _login_status == DSReply::kAlreadyLoggedIn) {
    // A client that reconnects comes from a new port.
    std::erase_if(_clients, [&](const auto& client) {
      return client.second->process_id == login.process_id;
    });
    _clients[from].reset(&login);
  }
  reply(from, request, _login_status);
}

void Server::drop_client(Endpoint client) {
  const auto entry = _clients.extract(client);
  if (entry) announce_gone(_registry.remove_all_of(entry.mapped()->process_id));
}

void Server::on_name_request(const Endpoint& from, DSRequest& request, DSName& name) {
  if (request.request_type == DSRequest::REQ_GET_PROVIDER) {
    note("find", &name);
    find(from, request, name);
  } else if (request.request_type == DSRequest::REQ_REG_TRIGGER) {
    note("watch", &name);
    _watchers[key_of(name)].insert(from);
    DSProvider* const up = _registry.first(name);
    send(from,
         DSReply(up ? DSReply::REP_TRIGGER : DSReply::REP_RESULT, request, DSReply::ST_OK, up));
    for (const Endpoint& peer : _peers) send(peer, DSAMessage(kPeerWatch, &name));
  } else if (request.request_type == DSRequest::REQ_UNREG_TRIGGER) {
    note("unwatch", &name);
    _watchers[key_of(name)].erase(from);
    reply(from, request, DSReply::ST_OK);
  }
}

void Server::on_provider_request(const Endpoint& from, const DSRequest& request,
                                 DSProvider& provider) {
  if (request.request_type == DSRequest::REQ_REG_PROVIDER) {
    note("register", &provider.name);
    reply(from, request, DSReply::ST_OK);
    provider.client_address = DSAddr(from.second, from.first);
    add(Provider(&provider), _clients.at(from)->process_id);
  } else if (request.request_type == DSRequest::REQ_UNREG_PROVIDER) {
    note("unregister", &provider.name);
    reply(from, request, DSReply::ST_OK);
    announce_gone(_registry.remove(provider));
  }
}

void Server::find(const Endpoint& client, DSRequest& request, DSName& name) {
  // A client that asks again has waited long enough for peers that may be dead.
  const bool overdue = std::erase_if(_searches, [&](const auto& entry) {
    return entry.second.client == client && entry.second.request->number == request.number;
  });
  DSProvider* const provider = _registry.first(name);
  if (provider || overdue || _peers.empty()) {
    reply(client, request, provider ? DSReply::ST_OK : kRefused, provider);
    return;
  }
  const DSAMessage question(kPeerFind, &name);
  _searches[question.number] = {client, base::Ref(&request), _peers.size()};
  for (const Endpoint& peer : _peers) send(peer, question);
}

void Server::on_peer_answer(const DSAReply& answer) {
  const auto found = _searches.find(answer.request_number);
  if (found == _searches.end()) return;
  Search& search = found->second;
  if (!answer.object && --search.silent_peers != 0) return;
  reply(search.client, *search.request, answer.object ? DSReply::ST_OK : kRefused,
        answer.object.get());
  _searches.erase(found);
}

void Server::on_reply(const DSReply& reply) {
  if (reply.reply_type == DSReply::REP_ACK) note("ack");
  if (reply.reply_type == DSReply::REP_ALIVE) note("still-here");
  if (reply.reply_type == DSReply::REP_CLOSED) note("closed");
  // Only a peer sends a provider in a reply: it is news of a name that this agent watches.
  if (auto* provider = base::object_cast<DSProvider>(reply.payload.get())) {
    announce(*provider, reply.status, false);
  }
}

void Server::add(const Provider& provider, long owner) {
  provider->agent_address = _address;
  if (_registry.add(provider, owner)) announce(*provider, DSReply::ST_OK, true);
}

void Server::announce_gone(const std::vector<Provider>& providers) {
  for (const Provider& provider : providers) announce(*provider, DSReply::ST_PROVIDER_DOWN, true);
}

void Server::announce(DSProvider& provider, DSReply::StatusCode status, bool to_peers_too) {
  const auto watchers = _watchers.find(key_of(provider.name));
  if (watchers == _watchers.end()) return;
  for (const Endpoint& watcher : watchers->second) {
    if (_clients.contains(watcher) || (to_peers_too && _peers.contains(watcher))) {
      notify(watcher, provider, status);
    }
  }
}

void Server::notify(const Endpoint& to, DSProvider& provider, DSReply::StatusCode status) {
  DSReply notification(DSReply::REP_TRIGGER, DSRequest(DSRequest::REQ_REG_TRIGGER), status,
                       &provider);
  // Clients count from the time of day too, and must not take this for an answer.
  notification.request_number = 0;
  send(to, notification);
}

}  // namespace test_agent
