// The ways in which the agent's client handler can be told to misbehave.
#include <poll.h>
#include <sys/socket.h>

#include <array>
#include <stdexcept>
#include <thread>

#include "orblib/base/src/process/descriptor.h"
#include "orblib/dispatch/src/dispatcher.h"
#include "tests/support/agent/server.h"

namespace test_agent {
namespace {

constexpr std::size_t kTricklePieces = 8;
/// More than the system's queue of a listening socket holds.
constexpr std::size_t kMostJammingConnections = 64;
/// On this machine a connection with room in the queue is made well within this time.
constexpr int kJamProbeMilliseconds = 200;

/// The bytes of the frame that a stream would send.
std::string frame_of(const DSReply& reply) {
  std::array<int, 2> ends{};
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, ends.data()) != 0) return {};
  const base::Descriptor reader(ends[1]);
  {
    KStcpstream writer;
    writer.attach(ends[0]);
    writer.send(reply, 0);
  }
  std::string frame;
  std::array<char, 4096> bytes{};
  for (ssize_t count; (count = ::read(reader.get(), bytes.data(), bytes.size())) > 0;) {
    frame.append(bytes.data(), count);
  }
  return frame;
}

}  // namespace

void Server::answer_listing(std::unique_ptr<KStcpstream> client, const DSReply& reply) {
  if (_listings_held) {
    _held.push_back(std::move(client));
  } else if (_trickle_milliseconds > 0) {
    trickle(*client, reply);
  } else {
    client->send(reply, 0);
  }
}

/// Blocks the agent until the whole frame is out.
void Server::trickle(KStcpstream& client, const DSReply& reply) const {
  const std::string frame = frame_of(reply);
  const std::size_t piece = frame.size() / kTricklePieces + 1;
  for (std::size_t sent = 0; sent < frame.size(); sent += piece) {
    if (sent > 0) std::this_thread::sleep_for(std::chrono::milliseconds(_trickle_milliseconds));
    const std::size_t size = std::min(piece, frame.size() - sent);
    if (::send(client.fd(), frame.data() + sent, size, MSG_NOSIGNAL) < 0) return;
  }
}

void Server::jam_handler() {
  dpDispatcher::instance()->unlink(_listings.fd());
  const sockaddr_in handler = DSAddr(_listings.port(), _address.address()).socket_address();
  while (_jam.size() < kMostJammingConnections) {
    base::Descriptor socket(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    ::connect(socket.get(), reinterpret_cast<const sockaddr*>(&handler), sizeof handler);
    pollfd made{socket.get(), POLLOUT, 0};
    const bool queued = ::poll(&made, 1, kJamProbeMilliseconds) > 0;
    _jam.push_back(std::move(socket));
    // This one's attempts are dropped: the queue is full.
    if (!queued) return;
  }
  throw std::runtime_error("the client handler's queue does not fill");
}

void Server::start_impostor(const std::string& address, const std::string& forged) {
  _impostor = std::make_unique<Impostor>();
  _impostor->host = DSAddr(0, address.c_str()).address();
  if (_impostor->datagrams.bind(0, address.c_str()) != 0 ||
      _impostor->listings.listen(0, address.c_str()) != 0) {
    throw std::runtime_error("cannot listen at " + address);
  }
  dpDispatcher::instance()->link(_impostor->listings.fd(), dpDispatcher::ReadMask, this);
  _impostor->registry.add(
      base::make_ref<DSProvider>(DSName(forged.c_str(), DS_ARG_NAME, DS_SVC_PROVIDER),
                                 DSAddr(1, address.c_str())),
      Registry::kNoOwner);
}

}  // namespace test_agent
