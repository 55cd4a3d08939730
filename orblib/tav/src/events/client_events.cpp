#include "orblib/tav/src/events/client_events.h"

#include "orblib/tav/src/events/connection_info.h"
#include "orblib/tav/src/events/registry.h"
#include "orblib/tav/src/stub/stub_info.h"

using TAV_EXT::ClientEventHandler;
using TAV_EXT::ClientEventHandler_var;

/// Reports the lost connections of one proxy.
class TAVEXTClientEventHandler::ClientInterceptor : public TAVClientInterceptor {
 public:
  ClientInterceptor(const TAVEXTClientEventHandler& owner, CORBA_Object* proxy)
      : TAVClientInterceptor(proxy), _owner(owner), _stub(*proxy->_stub()) {}

  void send_request_failed(const GIOP::RequestHeader&, const CORBA_Exception& exc,
                           TAVClosure&) override {
    report(exc);
  }
  void receive_reply_failed(unsigned long, const CORBA_Exception& exc, TAVClosure&) override {
    report(exc);
  }

 private:
  void report(const CORBA_Exception& failure) const {
    if (failure._desc()->can_cast(CORBA_COMM_FAILURE::_description)) {
      _owner.connection_lost(_stub.proxy());
    }
  }

  const TAVEXTClientEventHandler& _owner;
  /// Owns the interceptor, and knows the proxy also after the binding has moved to another.
  const TAVStubInfo& _stub;
};

void TAVEXTClientEventHandler::add_handler(CORBA_Object* proxy, ClientEventHandler_var handler) {
  _handlers.add(proxy, std::move(handler));
}

bool TAVEXTClientEventHandler::remove_handler(CORBA_Object* proxy) {
  if (!has_own_handler(proxy)) return false;
  _handlers.removeKey(proxy);
  return true;
}

void TAVEXTClientEventHandler::unreg_handler(CORBA_Object* proxy) {
  if (!remove_handler(proxy)) throw TAV_EXT::NoHandler();
}

unsigned char TAVEXTClientEventHandler::bind_failed(IOP::IOR&, CORBA_Object* obj, TAVClosure&) {
  tell(&ClientEventHandler::bind_failed, obj);
  return 0;
}

void TAVEXTClientEventHandler::bind_succeeded(const IOP::IOR& ior, CORBA_Object* obj, int fd,
                                              TAVClosure&) {
  tell(&ClientEventHandler::bind_succeeded, obj, ior, fd);
}

unsigned char TAVEXTClientEventHandler::rebind_failed(IOP::IOR&, CORBA_Object* obj, TAVClosure&) {
  tell(&ClientEventHandler::rebind_failed, obj);
  return 0;
}

void TAVEXTClientEventHandler::rebind_succeeded(const IOP::IOR& ior, CORBA_Object* obj, int fd,
                                                TAVClosure&) {
  tell(&ClientEventHandler::rebind_succeeded, obj, ior, fd);
}

void TAVEXTClientEventHandler::connection_lost(CORBA_Object* proxy) const {
  tell(&ClientEventHandler::connection_lost, proxy);
}

TAVClientInterceptor* TAVEXTClientEventHandler::create(CORBA_Object* obj) {
  return obj && obj->_stub() ? new ClientInterceptor(*this, obj) : nullptr;
}

// Counted, since a handler may unregister itself in the middle of an event.
ClientEventHandler_var TAVEXTClientEventHandler::handler_of(CORBA_Object* proxy) const {
  const ClientEventHandler_var* own = _handlers.find(proxy);
  return own ? *own : _global;
}

void TAVEXTClientEventHandler::tell(Event event, CORBA_Object* proxy) const {
  if (const ClientEventHandler_var handler = handler_of(proxy)) (*handler.*event)(proxy);
}

void TAVEXTClientEventHandler::tell(Success event, CORBA_Object* proxy, const IOP::IOR& ior,
                                    int fd) const {
  const ClientEventHandler_var handler = handler_of(proxy);
  if (!handler) return;
  TAV_EXT::ConnectionInfo info;
  TAVEXT_conn_info(ior, fd, info);
  (*handler.*event)(proxy, info);
}
