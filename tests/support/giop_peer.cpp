#include "tests/support/giop_peer.h"

#include <poll.h>
#include <sys/eventfd.h>

#include <list>
#include <stdexcept>

namespace wire {

using test::operator+;

std::optional<Message> Peer::next() {
  const Bytes head = receive(kHeaderSize);
  if (head.size() < kHeaderSize) return std::nullopt;
  const std::size_t size = announced_size(head);
  const Bytes body = receive(size);
  if (body.size() < size) return std::nullopt;
  return Message(head + body);
}

Message Peer::expect() {
  std::optional<Message> message = next();
  if (!message) throw std::runtime_error("the connection ended before a message came");
  return std::move(*message);
}

Message Peer::call(const Writer& message) {
  send(message);
  return expect();
}

ScriptedServer::ScriptedServer(Script script)
    : _script(std::move(script)), _stop(::eventfd(0, EFD_CLOEXEC)), _thread([this] { run(); }) {}

ScriptedServer::~ScriptedServer() {
  ::eventfd_write(_stop.get(), 1);
  _thread.join();
}

Reference ScriptedServer::reference(std::string type_id, Bytes key) const {
  return {std::move(type_id), _listener.local().host, port(), std::move(key)};
}

std::string ScriptedServer::ior(std::string type_id, Bytes key) const {
  return to_ior_string(reference(std::move(type_id), std::move(key)));
}

std::vector<Message> ScriptedServer::received() const {
  const std::lock_guard lock(_mutex);
  return _received;
}

int ScriptedServer::connections() const {
  const std::lock_guard lock(_mutex);
  return _connections;
}

int ScriptedServer::ended() const {
  const std::lock_guard lock(_mutex);
  return _ended;
}

void ScriptedServer::run() {
  std::list<Peer> peers;
  for (;;) {
    std::vector<pollfd> watched{{_stop.get(), POLLIN, 0}, {_listener.fd(), POLLIN, 0}};
    for (const Peer& peer : peers) watched.push_back({peer.fd(), POLLIN, 0});
    if (::poll(watched.data(), watched.size(), -1) < 0) continue;
    if (watched[0].revents) return;

    std::size_t index = 2;
    for (Peer& peer : peers) {
      if (watched[index++].revents && peer.fd() >= 0) serve(peer);
    }
    const std::lock_guard lock(_mutex);
    _ended += static_cast<int>(peers.remove_if([](const Peer& peer) { return peer.fd() < 0; }));
    if (watched[1].revents) {
      peers.emplace_back(_listener.accept());
      ++_connections;
    }
  }
}

void ScriptedServer::serve(Peer& peer) {
  std::optional<Message> message = peer.next();
  if (!message) return peer.close();
  {
    const std::lock_guard lock(_mutex);
    _received.push_back(*message);
  }
  _script(peer, *message);
}

ScriptedServer::Script locating_here(Order order, ScriptedServer::Script others) {
  return [order, others = std::move(others)](Peer& peer, Message& message) {
    if (message.kind != kLocateRequest) return others(peer, message);
    peer.send(locate_reply(order, message.id, kObjectHere));
  };
}

}  // namespace wire
