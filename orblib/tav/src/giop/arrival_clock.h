#pragma once

#include <sys/time.h>

#include <cstdint>
#include <vector>

#include "orblib/dispatch/src/io_handler.h"

class TAVGIOPConn;
class dpDispatcher;

namespace tav {

/// How a message that has begun to arrive on an accepted connection must go on. 0 lifts a limit.
struct ArrivalLimits {
  /// The most seconds without a byte of it.
  unsigned long timeout = 60;
  /// The seconds from its beginning in which it may arrive at any rate.
  unsigned long grace = 10;
  /// The bytes a second that it must have averaged since its beginning, once the grace is over.
  unsigned long floor_rate = 1 << 20;
};

/// Looks once a second, from the process dispatcher, at the accepted connections on which a message
/// is arriving, and gives up each message that falls behind the limits: its body goes at once, and
/// its connection is closed when its server reads next. Time in which the process read nothing (a
/// long cycle, a wait that serves only its own connection, a connection held back because its peer
/// does not read its replies) is not counted against the peer.
class ArrivalClock final : public dpIOHandler {
 public:
  /// The one clock, which lasts as long as the process.
  static ArrivalClock& instance();

  ArrivalLimits limits;

  /// Watches `conn` from now on while a message is arriving on it. The connection calls `forget`
  /// before it goes.
  void watch(TAVGIOPConn& conn);
  void forget(TAVGIOPConn& conn);

  void timerExpired(long sec, long usec) override;

 private:
  struct Watched {
    TAVGIOPConn* conn;
    /// The reader's count of messages begun, and of bytes, when the message was first looked at.
    std::uint64_t message;
    std::uint64_t arrived_at_start;
    std::uint64_t arrived_at_last_look;
    /// Seconds counted since the first look, and since the last byte.
    double age = 0;
    double idle = 0;
    /// Whether the next look only takes its measures.
    bool first_look = true;
  };

  ArrivalClock() = default;

  bool lags(Watched& each, double elapsed) const;

  std::vector<Watched> _watched;
  /// The dispatcher with the clock's timer; null while none is due.
  dpDispatcher* _dispatcher = nullptr;
  timeval _last_look{};
};

}  // namespace tav
