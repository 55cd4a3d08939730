// Prints the loopback port on which it listens, then sends every object of one connection back.
#include <iostream>
#include <memory>

#include "orblib/base/src/net/tcp_stream.h"

int main() {
  KStcpstream listener;
  if (listener.listen(0, "127.0.0.1") != KStcpstream::kOk) return 1;
  std::cout << listener.port() << std::endl;

  const std::unique_ptr<KStcpstream> peer(listener.acceptConnection());
  if (!peer) return 1;
  while (const std::unique_ptr<KSTransObject> object{peer->receive()}) peer->send(*object, 0);
  return peer->status() == KStcpstream::kBroken ? 0 : 1;
}
