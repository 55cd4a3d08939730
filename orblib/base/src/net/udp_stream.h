#pragma once

#include <iosfwd>
#include <memory>
#include <optional>

#include "orblib/base/src/collections/dictionary.h"
#include "orblib/base/src/net/address.h"
#include "orblib/base/src/net/object_socket.h"

/// A local interface, as far as broadcasting needs it.
struct DSLocalAddr {
  int port;
  DSAddr netmask;
  /// On a point-to-point link, its far end.
  DSAddr broadcast;
};

std::ostream& operator<<(std::ostream& stream, const DSLocalAddr& interface);

/// Carries objects over UDP, one to a datagram; each datagram names its own classes. Nothing
/// throws: operations give a `Status`, and the stream stays usable after any failure.
class KSudpstream : public base::ObjectSocket {
 public:
  enum Status : int {
    kOk = 0,
    kNoHost = -1000,
    kNotOpen = -999,
    kAlreadyOpen = -998,
    kTooLarge = -997,
    kNoPeer = -995,
    kHasPeer = -994,
    kRefused = -993,
    kBadFrame = -990,
    kSystemError = -989,
    kNoData = -988,
  };

  static constexpr int kMaxDatagram = 8192;

  /// Closed, non-blocking and without a peer.
  KSudpstream() : KSudpstream(*new KSipcstream, *new KSipcstream) {}
  /// Takes over two streams made with `new`.
  KSudpstream(KSipcstream& in, KSipcstream& out) : ObjectSocket(in, out, kMaxDatagram) {}

  /// Opens the socket. Port 0 is any free port, and whatever is not a dotted quad is any address.
  int bind(int port, const char* localAddr = nullptr);
  /// Also forgets the peer.
  int close();
  void blocking(int on);

  /// Only remembers the peer: the socket stays unconnected and receives from anyone.
  int connect(const char* host, int port);
  int connect(const sockaddr_in* peer);

  /// The first needs a peer; the other two need a stream without one.
  int send(const KSTransObject& object);
  int send(const char* host, int port, const KSTransObject& object);
  int send(const sockaddr_in* to, const KSTransObject& object);

  /// Sends to every local interface, up to the first that fails. The first broadcast fixes the
  /// interfaces, and the port too, for the life of the stream.
  int broadcast(const KSTransObject& object, int port);

  /// Consumes one datagram. The caller owns the object; null on failure. `from` may be null.
  KSTransObject* receive(int& status, sockaddr_in* from = nullptr);
  KSTransObject* receive(sockaddr_in* from = nullptr);

  /// New tables, which the caller owns, from each interface's `DSAddr` to a `DSWrapper` of its
  /// `DSLocalAddr`. The first reads the local-interface file, and gives null without an entry;
  /// the second asks the system.
  DSDictionary* getLocalFile(int port);
  DSDictionary* getLocalAddr(int port);

  /// The interface of the broadcast table on whose subnet `address` lies, or null.
  DSAddr* searchLocalAddr(const sockaddr_in* address) const;

  /// Called for a frame that is too long to send, and for one that ends before its object does or
  /// is refused. Both give -1.
  virtual int overflow(int size);
  virtual int underflow();

 private:
  std::optional<sockaddr_in> resolve(const char* host, int port);
  int make_frame(const KSTransObject& object);
  int send_frame(const sockaddr_in& to);
  int receive_frame(sockaddr_in* from);

  std::optional<sockaddr_in> _peer;
  bool _blocking = false;
  std::unique_ptr<DSDictionary> _interfaces;
};
