#include "orblib/tav/src/events/server_events.h"

#include <string_view>
#include <vector>

#include "orblib/CORBA/src/exceptions/environment.h"
#include "orblib/CORBA/src/object/object.h"
#include "orblib/tav/src/events/connection_info.h"

using TAV_EXT::ConnectionInfo;

namespace {

constexpr std::string_view kBind = "__bind";
constexpr std::string_view kUnbind = "__unbind";

}  // namespace

/// Counts the bindings that are open on one connection, and aborts them when it ends.
class TAVEXTImplEventHandler::ServerInterceptor : public TAVServerInterceptor {
 public:
  ServerInterceptor(TAVEXTImplEventHandler& owner, ConnectionInfo info)
      : _owner(owner), _info(std::move(info)) {
    _owner._interceptors.add(this);
  }

  ~ServerInterceptor() override {
    // A handler may destroy any servant, and so change the table.
    std::vector<CORBA_Object*> servants;
    for (const auto& entry : _binds) servants.push_back(entry.key);
    for (CORBA_Object* servant : servants) {
      while (unbind(servant)) _owner.client_aborted(servant, &_info);
      if (const auto helper = _owner.helper_of(servant)) helper->_connections.remove(&_info);
    }
    _owner._interceptors.remove(this);
  }

  CORBA_MarshalInBuffer* receive_request(GIOP::RequestHeader& header, CORBA_Object*& target,
                                         CORBA_MarshalInBuffer*, TAVClosure&) override {
    if (target && target->_is_local()) _owner.receive_request(this, header, target, &_info);
    return nullptr;
  }

  CORBA_MarshalOutBuffer* send_reply(const GIOP::RequestHeader& header, const GIOP::ReplyHeader&,
                                     CORBA_Object* target, CORBA_MarshalOutBuffer*,
                                     CORBA_Environment& env, TAVClosure&) override {
    _owner.send_reply(header, target, env, &_info);
    return nullptr;
  }

  void bind(CORBA_Object* servant) {
    if (!_binds.includesKey(servant)) _binds.add(servant, 0);
    ++*_binds.find(servant);
  }

  /// Whether there was a binding to end.
  bool unbind(CORBA_Object* servant) {
    CORBA::ULong* const open = _binds.find(servant);
    if (!open || *open == 0) return false;
    --*open;
    return true;
  }

  void forget(CORBA_Object* servant) {
    if (_binds.includesKey(servant)) _binds.removeKey(servant);
  }

 private:
  TAVEXTImplEventHandler& _owner;
  ConnectionInfo _info;
  /// A count of 0 stays, because the servant's helper still lists this connection.
  TAVDictionary<CORBA_Object*, CORBA::ULong> _binds;
};

void TAVEXTImplEventHandler::add_handler(CORBA_Object* servant,
                                         TAV_EXT::ImplEventHandler_var handler) {
  _helpers.add(servant, new TAVEXTImplHelper(std::move(handler)));
}

bool TAVEXTImplEventHandler::remove_handler(CORBA_Object* servant) {
  if (!has_own_handler(servant)) return false;
  _helpers.removeKey(servant);
  return true;
}

void TAVEXTImplEventHandler::forget(CORBA_Object* servant) {
  for (ServerInterceptor* interceptor : _interceptors) interceptor->forget(servant);
  remove_handler(servant);
}

TAVServerInterceptor* TAVEXTImplEventHandler::create(int fd, const IOP::TaggedProfile& profile) {
  return new ServerInterceptor(*this, tav::describe_connection(profile, fd));
}

// Counted, since a handler may unregister itself in the middle of an event.
TAV_var<TAVEXTImplHelper> TAVEXTImplEventHandler::helper_of(CORBA_Object* servant) const {
  const TAV_var<TAVEXTImplHelper>* held = _helpers.find(servant);
  return TAV_var<TAVEXTImplHelper>::share(held ? held->get() : nullptr);
}

void TAVEXTImplEventHandler::receive_request(ServerInterceptor* si, GIOP::RequestHeader& header,
                                             CORBA_Object* obj, ConnectionInfo* info) {
  if (_global && !has_own_handler(obj)) add_handler(obj, _global);
  const auto helper = helper_of(obj);
  if (!helper) return;
  TAV_EXT::ImplEventHandler& handler = *helper->_handler;
  auto& connections = helper->_connections;
  const char* const operation = header.operation_name;

  if (operation == kBind || !connections.includes(info)) {
    si->bind(obj);
    handler.bind(info, header.requesting_principal, obj);
    // Only now: a handler that turns the client away by raising is asked again next time.
    if (!connections.includes(info)) connections.add(info);
  }
  if (operation == kUnbind) {
    si->unbind(obj);
    handler.unbind(info, obj);
  } else if (operation != kBind) {
    handler.operation_begin(info, header.requesting_principal, operation, obj);
  }
}

void TAVEXTImplEventHandler::send_reply(const GIOP::RequestHeader& header, CORBA_Object* obj,
                                        CORBA_Environment& env, ConnectionInfo* info) {
  const auto helper = helper_of(obj);
  const char* const operation = header.operation_name;
  if (!helper || operation == kBind || operation == kUnbind) return;
  if (env.exception()) {
    helper->_handler->operation_raised(info, header.requesting_principal, operation, obj, env);
  } else {
    helper->_handler->operation_end(info, header.requesting_principal, operation, obj);
  }
}

void TAVEXTImplEventHandler::client_aborted(CORBA_Object* obj, ConnectionInfo* info) {
  try {
    if (const auto helper = helper_of(obj)) helper->_handler->client_aborted(info, obj);
  } catch (...) {
    // The client is gone, and a destructor is calling.
  }
}
