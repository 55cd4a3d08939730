#pragma once

#include <sys/time.h>

#include <iosfwd>

/// Estimates the round trip of request and answer over UDP, and from it how long to wait before
/// sending again. All times are in seconds.
class KSrtt {
 public:
  /// The bounds of every time-out.
  static constexpr int RXTMIN = 2;
  static constexpr int RXTMAX = 20;
  /// How often a user sends a request again before giving up.
  static constexpr int MAXNREXMT = 4;

  virtual ~KSrtt() = default;

  /// Forgets all that was measured, but not when the running exchange began.
  void init();

  /// Call before each send, with `retransmissions` set. Gives the time-out for that send.
  int start();

  /// Call when the answer has come. Only an answer to a first send can be timed; after a later one
  /// the time-out that worked is kept for the next exchange.
  void stop();

  std::ostream& printOn(std::ostream& stream) const;

  /// Cleared by a user that gave up, to remind it to call `init` before its next exchange.
  int initialized = 1;
  /// Set by the user: 0 for the first send of an exchange, n for its n-th retransmission.
  int retransmissions = 0;

  /// The last round trip, the smoothed one and its smoothed deviation.
  float rtt = 0.0F;
  float srtt = 0.0F;
  float rttdev = 1.5F;
  /// The current time-out.
  int currto = 0;

 private:
  int _kept_timeout = 0;
  timeval _started{};
};
