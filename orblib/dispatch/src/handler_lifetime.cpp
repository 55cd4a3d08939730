// A handler leaves its dispatchers when it ends. The dispatchers that exist are few (the process's
// own and those of the nested waits under way), and a handler that was never handed to one has
// nothing to look for.

#include <algorithm>
#include <vector>

#include "orblib/base/src/process/immortal.h"
#include "orblib/dispatch/src/dispatcher.h"

namespace {

/// Never destroyed, since static handlers may end after every other static object.
std::vector<dpDispatcher*>& live_dispatchers() {
  static base::Immortal<std::vector<dpDispatcher*>> dispatchers;
  return *dispatchers;
}

}  // namespace

dpIOHandler::~dpIOHandler() {
  if (_on_a_dispatcher) dpDispatcher::forget_everywhere(this);
}

dpDispatcher::dpDispatcher() { live_dispatchers().push_back(this); }

dpDispatcher::~dpDispatcher() { std::erase(live_dispatchers(), this); }

void dpDispatcher::forget_everywhere(const dpIOHandler* handler) {
  for (dpDispatcher* dispatcher : live_dispatchers()) dispatcher->forget(handler);
}

void dpDispatcher::forget(const dpIOHandler* handler) {
  _timers.remove_all(handler);
  for (int fd = 0; fd < limit(); ++fd) {
    for (const DispatcherMask kind : {ReadMask, WriteMask, ExceptMask}) {
      if (_handlers[fd][kind] != handler) continue;
      _handlers[fd][kind] = nullptr;
      _interest[kind].clrBit(fd);
      _results[kind].clrBit(fd);
    }
  }
  drop_unused_rows();
}
