#include "orblib/tav/src/giop/nested_wait.h"

#include "orblib/dispatch/src/dispatcher.h"
#include "orblib/tav/src/giop/connection.h"

namespace tav {

OwnDispatcher::OwnDispatcher() : _dispatcher(std::make_unique<dpDispatcher>()) {}

OwnDispatcher::~OwnDispatcher() {
  for (const Moved& moved : _moved) {
    moved.connection->unlink(nullptr);
    if (moved.linked_before) moved.connection->link(moved.linked_before);
  }
}

void OwnDispatcher::take(TAVGIOPConn& connection) {
  if (connection._dispatcher == _dispatcher.get()) return;
  _moved.push_back({TAVGIOPConn::_duplicate(&connection), connection._dispatcher});
  connection.unlink(nullptr);
  connection.link(_dispatcher.get());
}

}  // namespace tav
