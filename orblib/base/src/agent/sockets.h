// The steps that the agent client takes on each of its sockets.
#pragma once

#include <optional>

#include "orblib/base/src/net/tcp_stream.h"
#include "orblib/base/src/net/udp_stream.h"

namespace base {

/// Takes over what a stream's `receive` gave. Null, with the object deleted, unless it is a `T`.
template <class T>
Ref<T> received(KSTransObject* object) {
  std::unique_ptr<KSTransObject> owner(object);
  if (!object_cast<T>(object)) return {};
  return Ref<T>(static_cast<T*>(owner.release()));
}

/// Closes the stream if it is open, and binds it to any port on the adapter's address.
int bind_locally(KSudpstream& stream);

/// The same for a socket that is waited on: it blocks, and a failure ends the process.
void bind_locally_or_exit(KSudpstream& stream);

/// Gives the stream's status.
int connect_to(KSudpstream& stream, const DSAddr& peer);

/// Connects the socket in the system too, so that it hears only the peer and learns of a refusal
/// at once. The peer as the system took it: the address 0 becomes this host. None on failure.
std::optional<sockaddr_in> connect_in_system(int fd, const DSAddr& peer);

enum class Connection { kMade, kFailed, kTimedOut };

/// Connects a closed stream, which stays blocking, unless the connection is not made within
/// `seconds` of the agent clock.
Connection connect_within(KStcpstream& stream, const DSAddr& peer, long seconds);

/// Has the system tell an unconnected socket of the refusals of the datagrams that it sends, which
/// it otherwise keeps to itself. A refusal then makes the socket readable, and the next read fails.
void hear_refusals(int fd);
/// After a read failed: takes the refusals that wait on such a socket, and tells whether one came
/// from the peer.
bool take_refusals(int fd, const DSAddr& peer);

/// Who sent the datagram that waits on the socket, which stays unread. None when there is none.
std::optional<sockaddr_in> next_sender(int fd);
/// Consumes the datagram that waits, unread: even decoding a stranger's could print.
void skip_datagram(int fd);

}  // namespace base
