// A foreign GIOP peer over plain sockets, as a client or as a server.
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "tests/support/giop_wire.h"
#include "tests/support/sockets.h"

namespace wire {

/// One end of a connection that carries whole messages.
class Peer : public test::TcpStream {
 public:
  Peer(test::TcpStream stream) : test::TcpStream(std::move(stream)) {}
  explicit Peer(std::uint16_t port) : Peer(connect(port)) {}

  using test::TcpStream::send;
  bool send(const Writer& message) { return send(message.message()); }

  /// The next message; nothing when the other side closes the connection first.
  std::optional<Message> next();

  /// The next message. Throws when the other side closes the connection first.
  Message expect();

  /// Sends a message and expects the answer.
  Message call(const Writer& message);
};

/// Listens on a loopback port and, on a thread of its own, hands every message of every connection
/// to a script. The script may answer, keep silent or `close()` the peer. An exception that leaves
/// it ends the process.
///
///   wire::ScriptedServer server([&](wire::Peer& peer, wire::Message& message) {
///     peer.send(wire::reply(order, message.id).u32(message.body.u32() + 1));
///   });
class ScriptedServer {
 public:
  using Script = std::function<void(Peer&, Message&)>;

  explicit ScriptedServer(Script script);
  ~ScriptedServer();

  std::uint16_t port() const { return _listener.port(); }

  /// A reference to an object of this server, and its "IOR:" string.
  Reference reference(std::string type_id, Bytes key = test::bytes_of("key")) const;
  std::string ior(std::string type_id, Bytes key = test::bytes_of("key")) const;

  /// Every message so far, in order. Each is recorded before the script sees it.
  std::vector<Message> received() const;

  /// The connections accepted so far, and how many of them have ended.
  int connections() const;
  int ended() const;

 private:
  void run();
  void serve(Peer& peer);

  Script _script;
  test::TcpListener _listener;
  base::Descriptor _stop;

  mutable std::mutex _mutex;
  std::vector<Message> _received;
  int _connections = 0;
  int _ended = 0;

  std::thread _thread;
};

/// A script that answers each LocateRequest with OBJECT_HERE and passes other messages on.
ScriptedServer::Script locating_here(Order order, ScriptedServer::Script others);

}  // namespace wire
