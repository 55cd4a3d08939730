#pragma once

#include "orblib/tav/src/containers/dictionary.h"
#include "orblib/tav/src/containers/var.h"
#include "orblib/tav/src/containers/vlist.h"
#include "orblib/tav/src/events/handlers.h"
#include "orblib/tav/src/interceptors/interceptors.h"

/// A servant's handler, and the connections that it has heard of.
class TAVEXTImplHelper : public TAVResource {
 public:
  explicit TAVEXTImplHelper(TAV_EXT::ImplEventHandler_var handler) : _handler(std::move(handler)) {}

  const TAV_EXT::ImplEventHandler_var _handler;
  TAVList<const TAV_EXT::ConnectionInfo*> _connections;
};

/// Turns what interceptors see of accepted connections into the events of the servants' handlers.
class TAVEXTImplEventHandler : public TAVServerInterceptorFactory {
 public:
  bool has_own_handler(CORBA_Object* servant) const { return _helpers.includesKey(servant); }
  void add_handler(CORBA_Object* servant, TAV_EXT::ImplEventHandler_var handler);
  /// Whether the servant had a handler of its own.
  bool remove_handler(CORBA_Object* servant);
  /// Drops the servant's handler and its bindings, so that none passes to the next object at that
  /// address.
  void forget(CORBA_Object* servant);

  TAVServerInterceptor* create(int fd, const IOP::TaggedProfile& profile) override;

  /// For the servants without a handler of their own; may be null.
  TAV_EXT::ImplEventHandler_var _global;

 private:
  class ServerInterceptor;

  TAV_var<TAVEXTImplHelper> helper_of(CORBA_Object* servant) const;

  void receive_request(ServerInterceptor* si, GIOP::RequestHeader& header, CORBA_Object* obj,
                       TAV_EXT::ConnectionInfo* info);
  void send_reply(const GIOP::RequestHeader& header, CORBA_Object* obj, CORBA_Environment& env,
                  TAV_EXT::ConnectionInfo* info);
  void client_aborted(CORBA_Object* obj, TAV_EXT::ConnectionInfo* info);

  TAVDictionary<CORBA_Object*, TAV_var<TAVEXTImplHelper>> _helpers;
  /// Those that exist; not counted.
  TAVList<ServerInterceptor*> _interceptors;
};
