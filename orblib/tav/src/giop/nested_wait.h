// The waits that run dispatcher cycles while calls of this process are under way.
#pragma once

#include <memory>
#include <vector>

#include "orblib/tav/src/containers/var.h"
#include "orblib/tav/src/settings/global_table.h"

class dpDispatcher;
class TAVGIOPConn;

namespace tav {

/// A wait for answers that runs dispatcher cycles. A cycle of the process's dispatcher may serve a
/// request whose servant waits in turn, one wait deeper, so the waits under way are counted for
/// the whole process. Past the bound that the settings give, a wait serves only what it waits for,
/// in an `OwnDispatcher`, and other requests stay in their sockets until the waits above return.
class NestedWait {
 public:
  /// Whether a wait that begins now, inside those under way, may run the process's dispatcher.
  static bool may_nest(const TAVGlobalTable& settings) {
    return _under_way < settings.callback_depth;
  }

  /// Counts itself among the waits under way while it lives.
  NestedWait() noexcept { ++_under_way; }
  ~NestedWait() { --_under_way; }
  NestedWait(const NestedWait&) = delete;
  NestedWait& operator=(const NestedWait&) = delete;

 private:
  static inline int _under_way = 0;
};

/// A dispatcher of a wait's own. The connections that it takes leave the dispatcher that they were
/// linked to while it lives, so that its cycles serve them alone, and the timers started on it.
/// Then each goes back where it was.
class OwnDispatcher {
 public:
  OwnDispatcher();
  ~OwnDispatcher();
  OwnDispatcher(const OwnDispatcher&) = delete;
  OwnDispatcher& operator=(const OwnDispatcher&) = delete;

  /// Links `connection` here, and holds a use of it meanwhile. Taking it again does nothing.
  void take(TAVGIOPConn& connection);

  dpDispatcher& dispatcher() const { return *_dispatcher; }

 private:
  struct Moved {
    TAV_var<TAVGIOPConn> connection;
    dpDispatcher* linked_before;
  };

  // On the heap, since its tables are large and deep in nested waits the stack is not.
  std::unique_ptr<dpDispatcher> _dispatcher;
  std::vector<Moved> _moved;
};

}  // namespace tav
