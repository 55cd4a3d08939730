#include "orblib/tav/src/events/registry.h"

#include "orblib/CORBA/src/basic/repository_id.h"
#include "orblib/CORBA/src/object/object.h"
#include "orblib/CORBA/src/object/object_hooks.h"
#include "orblib/tav/src/adapter/skel_info.h"
#include "orblib/tav/src/events/client_events.h"
#include "orblib/tav/src/events/connection_info.h"
#include "orblib/tav/src/events/server_events.h"
#include "orblib/tav/src/giop/connection.h"
#include "orblib/tav/src/interceptors/chains.h"
#include "orblib/tav/src/settings/global_table.h"

namespace TAV_EXT {

const CORBA_Exception::Description HandlerExists::_description =
    describe("TAV_EXT::HandlerExists", TAV_REPOSITORY_ID("TAV_EXT/HandlerExists"));
const CORBA_Exception::Description InvalidObject::_description =
    describe("TAV_EXT::InvalidObject", TAV_REPOSITORY_ID("TAV_EXT/InvalidObject"));
const CORBA_Exception::Description NoHandler::_description =
    describe("TAV_EXT::NoHandler", TAV_REPOSITORY_ID("TAV_EXT/NoHandler"));

namespace {

void require_proxy(CORBA_Object* obj) {
  if (!obj || !obj->_stub()) throw InvalidObject();
}

void require_servant(CORBA_Object* obj) {
  if (!obj || !obj->_skel()) throw InvalidObject();
}

/// A reference to a handler that is to take a place, which may be `taken`.
template <class Handler>
idl::Holder<Handler> admit(Handler* handler, bool taken) {
  if (taken) throw HandlerExists();
  if (!handler) throw CORBA_BAD_PARAM();
  return Handler::_duplicate(handler);
}

template <class Handler>
void clear(idl::Holder<Handler>& global) {
  if (!global) throw NoHandler();
  global = nullptr;
}

}  // namespace

HandlerRegistry* HandlerRegistry::instance(unsigned char create) {
  static HandlerRegistry* registry = nullptr;
  if (create && !registry) registry = new HandlerRegistry;
  return registry;
}

HandlerRegistry::HandlerRegistry() {
  _clientInstance = new TAVEXTClientEventHandler;
  TAVChainBindInterceptor::add(_clientInstance);
  TAVChainClientIntercepFactory::add(_clientInstance);
  _implInstance = new TAVEXTImplEventHandler;
  TAVChainServerIntercepFactory::add(_implInstance);

  tav::ObjectHooks::deactivated = [](CORBA_Object* servant) {
    _implInstance->remove_handler(servant);
  };
  tav::ObjectHooks::destroyed = [](CORBA_Object* object) {
    _clientInstance->remove_handler(object);
    _implInstance->forget(object);
  };
  tav::ObjectHooks::connection_lost = [](CORBA_Object* proxy) {
    _clientInstance->connection_lost(proxy);
  };
}

void HandlerRegistry::reg_obj_client_handler(CORBA_Object* proxy, ClientEventHandler* handler) {
  require_proxy(proxy);
  _clientInstance->add_handler(proxy, admit(handler, _clientInstance->has_own_handler(proxy)));
}

void HandlerRegistry::unreg_obj_client_handler(CORBA_Object* proxy) {
  require_proxy(proxy);
  _clientInstance->unreg_handler(proxy);
}

void HandlerRegistry::reg_glob_client_handler(ClientEventHandler* handler) {
  _clientInstance->_global = admit(handler, _clientInstance->_global != nullptr);
}

void HandlerRegistry::unreg_glob_client_handler() { clear(_clientInstance->_global); }

void HandlerRegistry::reg_obj_impl_handler(CORBA_Object* servant, ImplEventHandler* handler) {
  require_servant(servant);
  _implInstance->add_handler(servant, admit(handler, _implInstance->has_own_handler(servant)));
}

void HandlerRegistry::unreg_obj_impl_handler(CORBA_Object* servant) {
  require_servant(servant);
  if (!_implInstance->remove_handler(servant)) throw NoHandler();
}

void HandlerRegistry::reg_glob_impl_handler(ImplEventHandler* handler) {
  _implInstance->_global = admit(handler, _implInstance->_global != nullptr);
}

void HandlerRegistry::unreg_glob_impl_handler() { clear(_implInstance->_global); }

ConnectionInfo* get_client_info(CORBA_Object*) {
  TAVGIOPConn* const connection = TAVGlobalTable::instance()->client_info;
  if (!connection) throw CORBA_BAD_INV_ORDER();
  const IOP::TaggedProfile_var profile = connection->profile(nullptr);
  const int fd = profile->tag == IOP::TAG_INTERNET_IOP ? connection->fd() : -1;
  return new ConnectionInfo(tav::describe_connection(*profile, fd));
}

CORBA_Object* get_current_implementation() {
  return CORBA_Object::_duplicate(TAVGlobalTable::instance()->current_implementation);
}

void intercept(CORBA_Object* servant) {
  if (!servant || !servant->_skel()) throw CORBA_INV_OBJREF();
  servant->_skel()->intercepted(true);
}

}  // namespace TAV_EXT
