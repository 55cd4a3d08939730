#pragma once

#include "orblib/CORBA/src/exceptions/user_exception.h"
#include "orblib/tav/src/events/handlers.h"

class TAVEXTClientEventHandler;
class TAVEXTImplEventHandler;

namespace TAV_EXT {

/// The object, or the process, has a handler of that kind already.
class HandlerExists : public idl::PlainUserException<HandlerExists> {
 public:
  static const Description _description;
};

/// Nil, a servant where a proxy is wanted, or the reverse.
class InvalidObject : public idl::PlainUserException<InvalidObject> {
 public:
  static const Description _description;
};

/// There is no such handler to remove.
class NoHandler : public idl::PlainUserException<NoHandler> {
 public:
  static const Description _description;
};

/// Says which handler hears of which object: the object's own, or else the global one. It holds a
/// reference to each handler, and refuses a null one with CORBA_BAD_PARAM.
class HandlerRegistry {
 public:
  /// The one registry, never destroyed; null when it does not exist and `create` is 0. Make it
  /// early: a server hears nothing of the connections that it accepted before.
  static HandlerRegistry* instance(unsigned char create = 1);

  /// A proxy's handler goes when the proxy does.
  void reg_obj_client_handler(CORBA_Object* proxy, ClientEventHandler* handler);
  void unreg_obj_client_handler(CORBA_Object* proxy);
  void reg_glob_client_handler(ClientEventHandler* handler);
  void unreg_glob_client_handler();

  /// A servant's handler goes when the servant is deactivated or destroyed.
  void reg_obj_impl_handler(CORBA_Object* servant, ImplEventHandler* handler);
  void unreg_obj_impl_handler(CORBA_Object* servant);
  /// A servant without a handler takes this one for its own at its next request.
  void reg_glob_impl_handler(ImplEventHandler* handler);
  void unreg_glob_impl_handler();

  static inline TAVEXTClientEventHandler* _clientInstance = nullptr;
  static inline TAVEXTImplEventHandler* _implInstance = nullptr;

 private:
  HandlerRegistry();
};

using HandlerRegistry_ptr = HandlerRegistry*;

/// The connection of the request being executed, for the caller to delete; the object plays no
/// part. Raises CORBA_BAD_INV_ORDER outside a request.
ConnectionInfo* get_client_info(CORBA_Object*);

/// A new reference to the target of the request being executed; nil outside a request.
CORBA_Object* get_current_implementation();

/// From now on this process too binds to the servant through a proxy, whose calls interceptors and
/// handlers hear of. Raises CORBA_INV_OBJREF for anything but a servant.
void intercept(CORBA_Object* servant);

}  // namespace TAV_EXT
