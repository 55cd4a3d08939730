#pragma once

#include <array>
#include <vector>

#include "orblib/dispatch/src/fd_mask.h"
#include "orblib/dispatch/src/io_handler.h"
#include "orblib/dispatch/src/timer_queue.h"

/// The `select` reactor through which the process waits for descriptors and timers. It never owns
/// a handler. Handlers may call back into it, nested cycles included; what they throw ends the
/// cycle and reaches the caller of `dispatch`.
///
/// A descriptor outside 0 to 4095, or an unknown kind of interest, aborts the process. A handler
/// that is destroyed leaves it; a dispatcher that is destroyed drops its timers without calling
/// them.
class dpDispatcher {
 public:
  enum DispatcherMask : int { ReadMask = 0, WriteMask = 1, ExceptMask = 2 };

  /// The process dispatcher, made on first use and never deleted.
  static dpDispatcher* instance();

  /// Makes `dispatcher` the process dispatcher, without deleting the previous one.
  static void instance(dpDispatcher* dispatcher);

  dpDispatcher();
  dpDispatcher(const dpDispatcher&) = delete;
  dpDispatcher& operator=(const dpDispatcher&) = delete;
  virtual ~dpDispatcher();

  /// Replaces any earlier handler of `fd` for that kind.
  virtual void link(int fd, DispatcherMask kind, dpIOHandler* handler);
  virtual dpIOHandler* handler(int fd, DispatcherMask kind) const;

  /// Removes the handlers of all three kinds.
  virtual void unlink(int fd);

  /// Removes the handler of that kind alone.
  virtual void unlink(int fd, DispatcherMask kind);

  /// Starts a one-shot timer, due that long from now.
  virtual void startTimer(long sec, long usec, dpIOHandler* handler);

  /// Stops the handler's earliest timer, if it has one.
  virtual void stopTimer(dpIOHandler* handler);

  /// Has `fd` served in the next cycle without waiting. Gives 0 when it has no such handler.
  virtual int setReady(int fd, DispatcherMask kind);

  /// Whether the next cycle will skip its wait.
  virtual int anyReady() const;

  /// Whether a cycle could do nothing but wait for input on `fd` and call `reader`. Never true of
  /// a derived dispatcher, which may have more to do.
  bool waits_only_for(int fd, dpIOHandler* reader) const;

  /// One cycle: waits for a descriptor, the first timer or the time-out (null: none), serves the
  /// ready descriptors and fires the due timers. Gives 1 when a descriptor was ready, else 0.
  virtual int dispatch(timeval* timeout);
  virtual int dispatch();

  /// One bounded cycle, which leaves the unused time in its arguments.
  virtual int dispatch(long& sec, long& usec);

  /// Room for the layers above to keep what belongs to the call under way, such as its budget of
  /// attempts. A cycle empties it for the handlers that it runs, which serve other callers, and
  /// puts it back when it ends.
  static inline void* call_under_way = nullptr;

  // The steps of the operations above. A derived dispatcher may replace any of them.

  virtual void attach(int fd, DispatcherMask kind, dpIOHandler* handler);
  virtual void detach(int fd);

  /// Moves the ready marks into the three masks and counts them.
  virtual int fillInReady(dpFdMask& read, dpFdMask& write, dpFdMask& except);

  /// Fills the three masks by `select` and counts them. Leaves `*timeout` as it is.
  virtual int waitFor(dpFdMask& read, dpFdMask& write, dpFdMask& except, timeval* timeout);

  /// Serves and clears the `count` bits of the masks, then fires the due timers.
  virtual void notify(int count, dpFdMask& read, dpFdMask& write, dpFdMask& except);

  /// `timeout` itself, or the time to the first timer when that is shorter.
  virtual timeval* calculateTimeout(timeval* timeout) const;

  /// Acts on `errno` after a failed `select`. Ends the process unless the wait can be repeated.
  virtual void handleError();

  /// Detaches every descriptor that is no longer open, without telling its handlers.
  virtual void checkConnections();

 private:
  friend class dpIOHandler;

  static constexpr int kKinds = 3;
  using Masks = std::array<dpFdMask, kKinds>;
  using Handlers = std::array<dpIOHandler*, kKinds>;

  /// One more than the highest descriptor with a handler or an interest.
  int limit() const { return static_cast<int>(_handlers.size()); }

  /// Whether `fd`, below the limit, has a handler or an interest of any kind.
  bool in_use(int fd) const;

  /// Lowers the limit past the descriptors at the top that are no longer in use.
  void drop_unused_rows();

  /// Calls the handler of `fd` if `pending` holds it, and tells whether it did hold it.
  bool serve(int fd, DispatcherMask kind, dpFdMask& pending);

  /// Sets a ready mark.
  void mark_ready(int fd, DispatcherMask kind);

  /// A nested cycle or a throw cuts a cycle short. `select` will report its descriptors again, but
  /// nothing would bring back the ready marks that it had yet to serve.
  void renew_unserved_marks();

  /// Takes the descriptors and timers of a handler that is being destroyed out of every dispatcher.
  static void forget_everywhere(const dpIOHandler* handler);
  void forget(const dpIOHandler* handler);

  static dpDispatcher* _instance;

  Masks _interest;
  Masks _ready;
  /// One more than the highest descriptor that may have a ready mark.
  int _marks_limit = 0;
  Masks _results;
  /// Whether the results came from the ready marks.
  bool _serving_marks = false;
  std::vector<Handlers> _handlers;
  dpTimerQueue _timers;
  mutable timeval _time_to_timer{};
};
