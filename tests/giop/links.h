// A GIOP connection of the runtime with a hand-written peer at its other end, on one thread.
#pragma once

#include "orblib/tav/src/giop/connection_factory.h"
#include "orblib/tav/src/transport/tcp_connection.h"
#include "tests/support/giop_peer.h"
#include "tests/support/octets.h"

namespace test {

using Conn = TAV_var<TAVGIOPConn>;
using Received = TAV_var<TAVGIOPMessage>;

inline TAVGIOPConnFactory& giop_factory() {
  TAVTCPConnFactory::init();
  return *TAVGIOPConnFactory::instance(IOP::TAG_INTERNET_IOP);
}

inline Conn connect_to(const TcpListener& server) {
  giop_factory();
  return TAVGIOPConnFactory::conn_instance(iiop_profile(server.port()), 0);
}

/// The runtime is the client.
struct Outgoing {
  /// A Request for "op", ready to be sent.
  CORBA_MarshalOutBuffer* request(CORBA::ULong id) {
    GIOP::RequestHeader header;
    header.request_id = id;
    header.response_expected = true;
    header.operation_name = "op";
    conn->create_request(&buffer, header);
    return &buffer;
  }

  /// Sends a request, which the peer takes and does not answer yet. Gives its id.
  CORBA::ULong ask() {
    const CORBA::ULong id = conn->request_id();
    conn->send_request(id, request(id), true, 0, nullptr);
    peer.expect();
    return id;
  }

  /// Waits for a reply and gives the number in it.
  CORBA::ULong result(CORBA::ULong id, unsigned long timeout = 30) {
    const Received reply = conn->receive_reply(id, timeout);
    CORBA::ULong number = 0;
    *reply->buffer() >> number;
    return number;
  }

  TcpListener server;
  Conn conn = connect_to(server);
  wire::Peer peer = server.accept();
  CORBA_MarshalOutBuffer buffer{};
};

/// The runtime is the server.
struct Incoming {
  Incoming() {
    const TAV_var<TAVTCPConn> transport = new TAVTCPConn;
    transport->attach(::dup(listener.accept().fd()));
    conn = giop_factory().create(transport.get());
  }

  TcpListener listener;
  wire::Peer peer{listener.port()};
  Conn conn;
};

}  // namespace test
