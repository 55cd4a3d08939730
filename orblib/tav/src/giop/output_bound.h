#pragma once

#include <cstddef>
#include <vector>

#include "orblib/dispatch/src/io_handler.h"

class TAVGIOPConn;
class dpDispatcher;

namespace tav {

class OutputQueue;

/// Keeps what the output queues of the process hold within their bound. Past it, the queues that
/// have stalled are cut off, the fullest first: a peer that reads is never cut for the bound. While
/// the queues still hold more than the bound, every accepted connection stops reading requests, so
/// that new replies wait, as requests in their sockets, until the queues drain below it; a request
/// whose body was under way is read to its end and waits whole, with its share of the budget of
/// bodies. A connection that is cut gives up such a request with its queue. A look
/// each second, from the process dispatcher, cuts what has stalled meanwhile; input is held only
/// while that look is due.
class OutputBound final : public dpIOHandler {
 public:
  /// The one keeper, which lasts as long as the process.
  static OutputBound& instance();

  /// Whether accepted connections read no requests now, for the bound.
  static bool holds_input() { return _holding; }

  /// Holds the input of `conn` with the others' while the queues are past the bound. The
  /// connection calls `leave` before it goes.
  void enter(TAVGIOPConn& conn);
  void leave(TAVGIOPConn& conn);

  /// Keeps to the bound after `sparing` has queued `spared` more bytes, which by themselves may
  /// pass it. Raises nothing: where the look cannot be started, no input is held, and the next
  /// message past the bound tries again.
  void keep(const OutputQueue& sparing, std::size_t spared);

  /// Lets the connections read again once the queues fit the bound.
  void check_drained() {
    if (_holding) release_if_drained();
  }

  void timerExpired(long sec, long usec) override;

 private:
  OutputBound() = default;

  void cut_stalled(const OutputQueue* sparing, std::size_t spared);
  void hold_input();
  void start_look();
  void release_if_drained();
  void follow_all();

  static inline bool _holding = false;
  std::vector<TAVGIOPConn*> _served;
  /// The dispatcher with the keeper's timer; null while none is due.
  dpDispatcher* _dispatcher = nullptr;
};

}  // namespace tav
