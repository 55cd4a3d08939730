#pragma once

#include "orblib/tav/src/containers/dictionary.h"
#include "orblib/tav/src/events/handlers.h"
#include "orblib/tav/src/interceptors/interceptors.h"

/// Turns what interceptors see of proxies into the events of their handlers, which it looks up at
/// each event. It never asks for a bind to be repeated.
class TAVEXTClientEventHandler : public TAVBindInterceptor, public TAVClientInterceptorFactory {
 public:
  bool has_own_handler(CORBA_Object* proxy) const { return _handlers.includesKey(proxy); }
  void add_handler(CORBA_Object* proxy, TAV_EXT::ClientEventHandler_var handler);
  /// Whether the proxy had a handler of its own.
  bool remove_handler(CORBA_Object* proxy);
  /// Raises TAV_EXT::NoHandler when it had none.
  void unreg_handler(CORBA_Object* proxy);

  unsigned char bind_failed(IOP::IOR&, CORBA_Object* obj, TAVClosure&) override;
  void bind_succeeded(const IOP::IOR& ior, CORBA_Object* obj, int fd, TAVClosure&) override;
  unsigned char rebind_failed(IOP::IOR&, CORBA_Object* obj, TAVClosure&) override;
  void rebind_succeeded(const IOP::IOR& ior, CORBA_Object* obj, int fd, TAVClosure&) override;
  void connection_lost(CORBA_Object* proxy) const;

  /// Every proxy gets an interceptor, since its handler may come later.
  TAVClientInterceptor* create(CORBA_Object* obj) override;

  /// For the proxies without a handler of their own; may be null.
  TAV_EXT::ClientEventHandler_var _global;

 private:
  class ClientInterceptor;
  using Event = void (TAV_EXT::ClientEventHandler::*)(CORBA_Object*);
  using Success = void (TAV_EXT::ClientEventHandler::*)(CORBA_Object*, TAV_EXT::ConnectionInfo&);

  TAV_EXT::ClientEventHandler_var handler_of(CORBA_Object* proxy) const;
  void tell(Event event, CORBA_Object* proxy) const;
  void tell(Success event, CORBA_Object* proxy, const IOP::IOR& ior, int fd) const;

  TAVDictionary<CORBA_Object*, TAV_EXT::ClientEventHandler_var> _handlers;
};
