#pragma once

#include <memory>

#include "orblib/base/src/net/rtt.h"
#include "orblib/base/src/net/udp_stream.h"
#include "orblib/dispatch/src/io_handler.h"

class DSVerify;

/// Passes the events of the process dispatcher on to a `DSVerify`.
class DSVerifyHandler : public dpIOHandler {
 public:
  explicit DSVerifyHandler(DSVerify* owner) : _owner(owner) {}

  int inputReady(int fd) override;
  void timerExpired(long sec, long usec) override;

  KSrtt rtt;

 private:
  DSVerify* _owner;
};

/// A UDP endpoint for liveness checks, served by the process dispatcher. It either answers every
/// request with "alive", or probes the endpoint of another process.
class DSVerify {
 public:
  enum Result : int {
    kDone = 0,
    kNotIdle = 100,
    kCannotConnect = 101,
    kCannotSend = 102,
    kCannotBind = 103,
  };

  DSVerify() : _handler(this) {}
  DSVerify(const DSVerify&) = delete;
  DSVerify& operator=(const DSVerify&) = delete;
  virtual ~DSVerify();

  /// The outcomes of a probe. The object is idle again by then, and may be used or deleted.
  virtual void isAlive() {}
  /// The last retransmission went unanswered too.
  virtual void notResponding() {}
  /// A send or a receive failed.
  virtual void isDown() {}

  /// Starts answering, for the rest of the object's life. Gives a `Result`.
  int bind(int port, const char* host = nullptr);
  /// Starts a probe. Gives a `Result`.
  int verify(const DSAddr& peer);

  /// 0 when there is no socket.
  int port() const { return _socket ? _socket->port() : 0; }
  /// This host and the port, for the caller to own; null unless it is answering.
  DSAddr* addr() const;

  /// Whether diagnostics are written. None are at level 0.
  int debug() const { return _debug; }
  void debug(int level) { _debug = level; }

  int receiveMsg(int fd);
  void timeoutOccured();

 private:
  enum class Use { kIdle, kServing, kProbing };

  void begin(Use use, std::unique_ptr<KSudpstream> socket);
  void become_idle();
  void answer_request();
  void finish_probe();

  DSVerifyHandler _handler;
  std::unique_ptr<KSudpstream> _socket;
  Use _use = Use::kIdle;
  int _debug = 0;
};
