// What an application implements to hear of bindings and operations. Every event does nothing by
// default, and its arguments are lent. An exception from a handler fails the bind or the request.
#pragma once

#include <cstdint>

#include "orblib/CORBA/src/basic/holder.h"
#include "orblib/CORBA/src/basic/octet_sequence.h"
#include "orblib/CORBA/src/basic/string_var.h"
#include "orblib/tav/src/containers/resource.h"

class CORBA_Environment;
class CORBA_Object;

namespace TAV_EXT {

/// The other end of a connection. Within one process it is this host, port 0 and no descriptor.
struct ConnectionInfo {
  CORBA_String_var hostname = nullptr;
  CORBA::UShort port = 0;
  std::int32_t fd = -1;
};

/// Hears how proxies fare.
class ClientEventHandler : public TAVResource {
 public:
  static ClientEventHandler* _nil() { return nullptr; }
  static ClientEventHandler* _duplicate(ClientEventHandler* handler) {
    if (handler) handler->_ref();
    return handler;
  }

  virtual void bind_succeeded(CORBA_Object*, ConnectionInfo&) {}
  virtual void bind_failed(CORBA_Object*) {}
  /// A request or its reply was lost with the connection.
  virtual void connection_lost(CORBA_Object*) {}
  virtual void rebind_succeeded(CORBA_Object*, ConnectionInfo&) {}
  virtual void rebind_failed(CORBA_Object*) {}
};

/// Hears how servants are used. A ConnectionInfo stays valid as long as its connection.
class ImplEventHandler : public TAVResource {
 public:
  static ImplEventHandler* _nil() { return nullptr; }
  static ImplEventHandler* _duplicate(ImplEventHandler* handler) {
    if (handler) handler->_ref();
    return handler;
  }

  /// At a connection's first request for the servant, and at each later bind notice.
  virtual void bind(ConnectionInfo*, CORBA_OctetSequence* /*principal*/, CORBA_Object*) {}
  virtual void unbind(ConnectionInfo*, CORBA_Object*) {}
  /// Once for each binding that is open when its connection ends. An exception is dropped.
  virtual void client_aborted(ConnectionInfo*, CORBA_Object*) {}

  virtual void operation_begin(ConnectionInfo*, CORBA_OctetSequence* /*principal*/,
                               const char* /*operation*/, CORBA_Object*) {}
  /// One of these two comes with the reply, so a oneway operation has neither.
  virtual void operation_end(ConnectionInfo*, CORBA_OctetSequence* /*principal*/,
                             const char* /*operation*/, CORBA_Object*) {}
  virtual void operation_raised(ConnectionInfo*, CORBA_OctetSequence* /*principal*/,
                                const char* /*operation*/, CORBA_Object*, CORBA_Environment&) {}
};

using ClientEventHandler_ptr = ClientEventHandler*;
using ClientEventHandler_var = idl::Holder<ClientEventHandler>;
using ImplEventHandler_ptr = ImplEventHandler*;
using ImplEventHandler_var = idl::Holder<ImplEventHandler>;

}  // namespace TAV_EXT
