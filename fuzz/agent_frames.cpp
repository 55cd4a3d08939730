// The frames of the agent protocol. The input is read as one datagram, and then as all that comes
// over a TCP connection.
#include <memory>
#include <string>

#include "fuzz/support/exercises.h"
#include "fuzz/support/network.h"
#include "fuzz/support/target.h"
#include "orblib/base/src/agent/verify.h"
#include "orblib/base/src/net/tcp_stream.h"
#include "orblib/base/src/net/udp_stream.h"
#include "orblib/base/src/streams/big_endian.h"

namespace {

using Object = std::unique_ptr<KSTransObject>;

void receive_datagram(std::string_view datagram) {
  KSudpstream stream;
  stream.bind(0, "127.0.0.1");
  fuzz::deliver(stream.port(), datagram);
  if (const Object object{stream.receive()}) fuzz::exercise(*object);
}

void answer_probe(std::string_view datagram) {
  DSVerify endpoint;
  endpoint.bind(0, "127.0.0.1");
  fuzz::deliver(endpoint.port(), datagram);
  endpoint.receiveMsg(0);
}

void receive_frames(std::string_view frames) {
  fuzz::SocketPair pair;
  pair.send(frames);
  pair.finish();
  KStcpstream stream;
  stream.attach(pair.near.release());
  do {
    if (const Object object{stream.receive()}) fuzz::exercise(*object);
  } while (stream.status() == KStcpstream::kOk || stream.status() == KStcpstream::kBadFrame);
}

}  // namespace

void fuzz::set_up() {}

void fuzz::run(Input input) {
  receive_datagram(input.rest());
  receive_frames(input.rest());

  // Few mutations keep the length word right, so it is also put right.
  std::string mended(input.rest());
  if (mended.size() < sizeof(int)) return;
  base::store_big_endian(mended.data(), static_cast<int>(mended.size()));
  if (mended != input.rest()) receive_datagram(mended);
  answer_probe(mended);
}
