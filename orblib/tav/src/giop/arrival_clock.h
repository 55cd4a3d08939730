#pragma once

#include <sys/time.h>

#include <cstdint>
#include <vector>

#include "orblib/dispatch/src/io_handler.h"

class TAVGIOPConn;

namespace tav {

/// How a message that has begun to arrive on an accepted connection must go on. 0 lifts the limit.
struct ArrivalLimits {
  /// The most seconds without a byte of it taken, or, while it waits for the budget of bodies,
  /// without a byte more sent: after that, it is given up. One that waits with its bytes sent is
  /// the budget's to refuse (BodyBudget::timeout).
  unsigned long timeout = 60;
};

/// Looks once a second, from the process dispatcher, at the accepted connections on which a message
/// is arriving, and gives up each message that has taken no byte for the time-out: its body goes at
/// once, and its connection is closed when its server reads next. Time in which the process read
/// nothing (a long cycle, a wait that serves only its own connection) is not counted against the
/// peer, nor time in which its input is held for the replies of others, nor time in which its body
/// waits for the budget while its peer has sent more of it (its bytes wait in the socket, where the
/// reader leaves them meanwhile); time in which its input is held because it leaves its own replies
/// unread is, and so is a wait with nothing more sent. A message is never given up for its pace
/// while it keeps arriving.
class ArrivalClock final : public dpIOHandler {
 public:
  /// The one clock, which lasts as long as the process.
  static ArrivalClock& instance();

  ArrivalLimits limits;

  /// Watches `conn` from now on while a message is arriving on it. The connection calls `forget`
  /// before it goes. Raises what an allocation or the timer raises, and then watches nothing new.
  void watch(TAVGIOPConn& conn);
  void forget(TAVGIOPConn& conn);

  void timerExpired(long sec, long usec) override;

 private:
  enum class Verdict { goes_on, ended, timed_out };

  struct Watched {
    TAVGIOPConn* conn;
    /// The reader's count of messages begun, and of bytes, at the last look.
    std::uint64_t message;
    std::uint64_t arrived_at_last_look;
    /// When it was first watched, and whether a look has counted its time since.
    timeval since;
    bool looked = false;
    /// Seconds counted since the last byte taken, or since a look saw more of it waiting.
    double idle = 0;
  };

  ArrivalClock() = default;

  void start();
  Verdict judge(Watched& each, const timeval& now, double elapsed) const;
  void drop(TAVGIOPConn& conn, int error);

  std::vector<Watched> _watched;
  /// Whether the clock's timer runs.
  bool _due = false;
  timeval _last_look{};
  timeval _previous_look{};
};

}  // namespace tav
