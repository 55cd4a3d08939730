// GIOP messages at a server. The input is the settings, and then what one client sends, in parts
// that arrive one by one.
#include "fuzz/support/network.h"
#include "fuzz/support/sink.h"
#include "fuzz/support/target.h"
#include "orblib/tav/src/giop/connection_factory.h"
#include "orblib/tav/src/transport/tcp_connection.h"
#include "tests/support/octets.h"

namespace {

/// Accepts the descriptor that it was given.
struct Listener : TAVTCPConn {
  using TAVTCPConn::accept;
  void accept(int& fd) override { fd = next.release(); }

  base::Descriptor next;
};

TAVSimpleAdapter* adapter = nullptr;
Listener* listener = nullptr;

}  // namespace

void fuzz::set_up() {
  // With a handler, requests pass through the interceptors too.
  const TAV_EXT::ImplEventHandler_var handler = new TAV_EXT::ImplEventHandler;
  TAV_EXT::HandlerRegistry::instance()->reg_glob_impl_handler(handler);
  adapter = &serve_sinks();

  const TAV_var<Listener> transport = listener = new Listener;
  transport->listen(test::iiop_profile(0));
  const TAV_var<TAVGIOPConn> connection =
      TAVGIOPConnFactory::create_instance(IOP::TAG_INTERNET_IOP, transport.get());
  adapter->listener(connection.get());
}

void fuzz::run(Input input) {
  choose_settings(input);
  SocketPair client;
  listener->next = std::move(client.near);
  adapter->inputReady(listener->fd());

  while (adapter->connection_count() != 0) {
    const std::string_view piece = input.part();
    piece.empty() ? client.finish() : client.send(piece);
    dpDispatcher::instance()->dispatch();
    client.drain();
  }
}
