// The waits that run dispatcher cycles while calls of this process are under way.
#pragma once

#include <sys/time.h>

#include <chrono>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "orblib/dispatch/src/dispatcher.h"
#include "orblib/tav/src/containers/var.h"
#include "orblib/tav/src/giop/held_reply.h"
#include "orblib/tav/src/giop/reply_waiter.h"
#include "orblib/tav/src/settings/global_table.h"

class TAVGIOPConn;

namespace tav {

/// A dispatcher of a wait's own. The connections that it takes leave the dispatcher that they were
/// linked to while it lives, so that its cycles serve them alone, and the timers started on it.
/// Then each goes back where it was: one linked nowhere before stays unlinked.
class OwnDispatcher {
 public:
  OwnDispatcher();
  ~OwnDispatcher();
  OwnDispatcher(const OwnDispatcher&) = delete;
  OwnDispatcher& operator=(const OwnDispatcher&) = delete;

  /// Links `connection` here, and holds a use of it meanwhile. Taking it again does nothing.
  void take(TAVGIOPConn& connection);

  dpDispatcher& dispatcher() const { return *_dispatcher; }

  /// Sends every connection taken back where it was, and one that was linked nowhere to
  /// `otherwise`, whose cycles then serve it. The connections are no longer taken.
  void give_back(dpDispatcher* otherwise);

 private:
  struct Moved {
    TAV_var<TAVGIOPConn> connection;
    dpDispatcher* linked_before;
  };

  // On the heap, since its tables are large and deep in nested waits the stack is not.
  std::unique_ptr<dpDispatcher> _dispatcher;
  std::vector<Moved> _moved;
};

/// A wait for answers that runs dispatcher cycles. A cycle of the process's dispatcher may serve a
/// request whose servant waits in turn, one wait deeper, so the waits under way are counted for
/// the whole process. Every wait chooses here, as it begins, which dispatcher it runs:
/// - a wait for one reply (`kReply`: a call, a locate, a deferred request collected) with
///   `no_callback` set serves only its own connection, to its end;
/// - any wait that would nest past `callback_depth` serves only the connections that it waits on,
///   for `kPatience`. If it still waits then, it runs the process's dispatcher again, and the
///   requests that arrive meanwhile are refused (`refuse`), so that no servant nests deeper and a
///   chain of callbacks that is too deep ends;
/// - any other wait runs the process's dispatcher.
class NestedWait {
 public:
  enum Kind {
    kReply,  ///< Waits for the reply of one request.
    kOther,  ///< Polls, or waits for any of the deferred requests.
  };

  /// How long a wait past the bound serves only what it waits for.
  static constexpr std::chrono::seconds kPatience{3};

  /// Chooses, and counts itself among the waits under way while it lives.
  explicit NestedWait(Kind kind) {
    const TAVGlobalTable& settings = *TAVGlobalTable::instance();
    const bool no_callback = kind == kReply && settings.no_callback;
    if (no_callback || _under_way >= settings.callback_depth) serve_alone(!no_callback);
    ++_under_way;
    _outer = std::exchange(_innermost, this);
  }
  ~NestedWait() {
    _innermost = _outer;
    --_under_way;
    if (_refuses) --_refusing;
  }
  NestedWait(const NestedWait&) = delete;
  NestedWait& operator=(const NestedWait&) = delete;

  /// Notes that the wait is for the reply `id` on `connection`.
  void awaits(const TAVGIOPConn& connection, CORBA::ULong id) {
    _connection = &connection;
    _id = id;
  }
  /// The wait under way for the reply `id` on `connection`, or null.
  static NestedWait* awaiting(const TAVGIOPConn& connection, CORBA::ULong id) {
    for (NestedWait* wait = _innermost; wait; wait = wait->_outer) {
      if (wait->_connection == &connection && wait->_id == id) return wait;
    }
    return nullptr;
  }
  /// Whether a wait under way runs inside another, or refuses requests. Otherwise a reply needs
  /// neither counting nor telling: the first wait's own reply is the one that no bound counts.
  static bool has_outer_or_refuses() {
    return _refusing > 0 || (_innermost != nullptr && _innermost->_outer != nullptr);
  }
  /// Whether no other wait runs inside this one, so that it alone may end now.
  bool innermost() const { return _innermost == this; }
  /// Tells the wait that its answer is there, so that it refuses no more requests in the rest of
  /// the cycle that brought it.
  void answered() {
    if (std::exchange(_refuses, false)) --_refusing;
  }
  /// Counts the `size` bytes of its reply until the wait ends and its caller takes the reply.
  void hold(std::size_t size) { _held.hold(size); }

  /// Whether the wait serves only what it waits for: the connections given to `take`.
  bool alone() const { return _own.has_value(); }
  /// Whether the wait may lose its patience, and so must never block in a read of its own.
  bool bounded() const { return _patience_ends.has_value(); }
  /// Has a wait that is `alone` serve `connection` too. Otherwise it does nothing.
  void take(TAVGIOPConn& connection) {
    if (_own) _own->take(connection);
  }
  /// The dispatcher whose cycles the wait runs now.
  dpDispatcher& dispatcher() const { return _own ? _own->dispatcher() : *dpDispatcher::instance(); }

  /// Starts the time-out of the wait, in whole seconds; 0 is none.
  void time_out_after(unsigned long seconds) {
    if (seconds != 0) start_time_out(seconds);
  }
  /// Whether the time-out has expired, even in the cycle that brought the answer.
  bool timed_out() const { return _time_out && _time_out->expired(); }

  /// One cycle of `dispatcher()`, which waits at most `timeout` (null: no limit), nor past the end
  /// of the wait's patience. Raises what the handlers raise.
  void dispatch(timeval* timeout = nullptr) {
    if (_patience_ends && _own) {
      dispatch_patiently(timeout);
    } else {
      dispatcher().dispatch(timeout);
    }
  }

  /// Whether requests that arrive now are to be refused: a wait past the bound has lost patience.
  static bool refuses_requests() { return _refusing > 0; }
  /// Raises CORBA_IMP_LIMIT (minor 0, COMPLETED_NO), which the stubs do not repeat.
  [[noreturn]] static void refuse();

 private:
  void serve_alone(bool for_a_while);
  void start_time_out(unsigned long seconds);
  void dispatch_patiently(timeval* timeout);
  void lose_patience();

  static inline int _under_way = 0;
  static inline int _refusing = 0;
  static inline NestedWait* _innermost = nullptr;

  NestedWait* _outer = nullptr;
  const TAVGIOPConn* _connection = nullptr;
  CORBA::ULong _id = 0;
  HeldReply _held;
  // Declared before the timer that may run on it, so that it goes after.
  std::optional<OwnDispatcher> _own;
  std::optional<std::chrono::steady_clock::time_point> _patience_ends;
  bool _refuses = false;
  std::optional<TAVTimer> _time_out;
  std::chrono::steady_clock::time_point _time_out_ends;
};

}  // namespace tav
