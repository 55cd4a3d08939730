#pragma once

#include <cstddef>
#include <vector>

#include "orblib/dispatch/src/io_handler.h"

class TAVGIOPConn;
class dpDispatcher;

namespace tav {

class OutputQueue;

/// Keeps what the output queues of the process hold within their bound. Past it, the queues that
/// have stalled are cut off, the fullest first: a peer that reads is never cut for the room. While
/// the queues still hold more than the bound, every accepted connection stops reading requests, so
/// that new replies wait, as requests in their sockets, until the queues drain below it. A look
/// each second, from the process dispatcher, cuts what has stalled meanwhile.
class OutputRoom final : public dpIOHandler {
 public:
  /// The one keeper, which lasts as long as the process.
  static OutputRoom& instance();

  /// Whether accepted connections read no requests now, for want of room.
  static bool is_waiting() { return _waiting; }

  /// Holds the input of `conn` with the others' while the process waits for room. The connection
  /// calls `leave` before it goes.
  void enter(TAVGIOPConn& conn);
  void leave(TAVGIOPConn& conn);

  /// Makes room after `sparing` has queued `spared` more bytes, which by themselves may pass the
  /// bound.
  void make(const OutputQueue& sparing, std::size_t spared);

  /// Lets the connections read again once the queues fit the bound.
  void check_drained() {
    if (_waiting) release_if_drained();
  }

  void timerExpired(long sec, long usec) override;

 private:
  OutputRoom() = default;

  void cut_stalled(const OutputQueue* sparing, std::size_t spared);
  void wait_for_room();
  void release_if_drained();
  void follow_all();

  static inline bool _waiting = false;
  std::vector<TAVGIOPConn*> _served;
  /// The dispatcher with the keeper's timer; null while none is due.
  dpDispatcher* _dispatcher = nullptr;
};

}  // namespace tav
