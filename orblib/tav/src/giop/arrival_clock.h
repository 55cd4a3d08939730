#pragma once

#include <sys/time.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "orblib/dispatch/src/io_handler.h"
#include "orblib/tav/src/giop/body_budget.h"

class TAVGIOPConn;

namespace tav {

/// How a message that has begun to arrive on an accepted connection must go on. 0 lifts a limit.
struct ArrivalLimits {
  /// The most seconds without a byte of it, and the most that it may wait for room in the budget
  /// of bodies before it is refused.
  unsigned long timeout = 60;
  /// The seconds over which its progress is measured; a younger message is never found too slow.
  unsigned long grace = 10;
  /// The bytes a second that a message which holds room must have kept up over the last `grace`
  /// seconds while another waits for room. The slowest below it give way first. While no one
  /// waits, a message that keeps arriving is never dropped, however slowly.
  unsigned long floor_rate = 1 << 20;
};

/// Looks once a second, from the process dispatcher, at the accepted connections on which a message
/// is arriving or waits for room, and gives up each message that falls behind the limits: its body
/// goes at once, and its connection is closed when its server reads next. Time in which the process
/// read nothing (a long cycle, a wait that serves only its own connection) is not counted against
/// the peer; time in which its input is held because it leaves its replies unread is. It also has
/// the connections whose messages wait for room read again once room comes back.
class ArrivalClock final : public dpIOHandler, public RoomWatcher {
 public:
  /// The one clock, which lasts as long as the process.
  static ArrivalClock& instance();

  ArrivalLimits limits;

  /// Watches `conn` from now on while a message is arriving on it. The connection calls `forget`
  /// before it goes. Raises what an allocation raises, and then watches nothing new.
  void watch(TAVGIOPConn& conn);
  void forget(TAVGIOPConn& conn);

  /// Has `conn`, whose message waits for room and which reads nothing meanwhile, read again once
  /// some body gives its room back.
  void await_room(TAVGIOPConn& conn);

  void timerExpired(long sec, long usec) override;
  void room_freed() override;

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
    /// Seconds counted while it arrived, since the last byte, and while it waited for room.
    double age = 0;
    double idle = 0;
    double waited = 0;
    /// The bytes that had arrived at each look of the last window, oldest first, with the age then.
    std::deque<std::pair<double, std::uint64_t>> recent{};
  };

  ArrivalClock() = default;

  void start();
  Verdict judge(Watched& each, const timeval& now, double elapsed) const;
  double window() const;
  void make_way();
  void refuse_the_longest_waiting();
  void drop(TAVGIOPConn& conn, int error);

  std::vector<Watched> _watched;
  /// The connections to read again once room comes back.
  std::vector<TAVGIOPConn*> _awaiting;
  /// Whether the clock's timer runs.
  bool _due = false;
  timeval _last_look{};
  timeval _previous_look{};
};

}  // namespace tav
