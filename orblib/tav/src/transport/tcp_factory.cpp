#include "orblib/CORBA/src/exceptions/system_exceptions.h"
#include "orblib/base/src/process/assertion.h"
#include "orblib/tav/src/containers/var.h"
#include "orblib/tav/src/iop/util.h"
#include "orblib/tav/src/transport/tcp_connection.h"

TAVTCPConnFactory* TAVTCPConnFactory::_instance = nullptr;

TAVTCPConnFactory* TAVTCPConnFactory::init() {
  if (!_instance) _instance = new TAVTCPConnFactory;
  return _instance;
}

TAVTCPConnFactory::~TAVTCPConnFactory() {
  if (_instance == this) _instance = nullptr;
}

TAVConnection* TAVTCPConnFactory::listener(const IOP::TaggedProfile& profile) {
  TAV_var<TAVTCPConn> conn = new TAVTCPConn;
  conn->listen(profile);
  return conn.release();
}

TAVConnection* TAVTCPConnFactory::connect(const IOP::TaggedProfile& profile,
                                          unsigned long timeout) {
  const IIOP::ProfileBody body = IIOP::body_of(profile);
  if (TAVConnection* delegated = connect_by_component(profile, body, timeout)) return delegated;

  const TAVIPAddr address{body.host, body.port};
  if (TAVTCPConn* known = nullptr; _connections.atKey(address, known)) {
    if (known->state() == TAVConnection::CONNECTED) return TAVConnection::_duplicate(known);
    _connections.removeKey(address);
  }
  TAV_var<TAVTCPConn> conn = new TAVTCPConn;
  conn->connect(profile, timeout);
  _connections.add(address, conn.get());
  return conn.release();
}

TAVConnection* TAVTCPConnFactory::connect_by_component(const IOP::TaggedProfile& profile,
                                                       const IIOP::ProfileBody& body,
                                                       unsigned long timeout) {
  for (const IOP::TaggedComponent& component : body.components) {
    TAVConnFactory* factory = nullptr;
    if (!_components.atKey(component.tag, factory)) continue;
    try {
      if (TAVConnection* conn = factory->connect(profile, timeout)) return conn;
    } catch (const CORBA_NO_RESPONSE&) {
      throw;
    } catch (const CORBA_Exception&) {
      // The next component, or plain TCP, may still get through.
    }
  }
  return nullptr;
}

void TAVTCPConnFactory::destroy(TAVConnection* conn) {
  TAV_ASSERT(conn->profile_id() == IOP::TAG_INTERNET_IOP);
  const auto* tcp = dynamic_cast<TAVTCPConn*>(conn);
  if (!tcp) return;
  const TAVIPAddr address = tcp->address();
  if (TAVTCPConn* known = nullptr; _connections.atKey(address, known) && known == tcp) {
    _connections.removeKey(address);
  }
}

CORBA::Boolean TAVTCPConnFactory::is_local(const IOP::TaggedProfile& profile) const {
  TAV_ASSERT(profile.tag == IOP::TAG_INTERNET_IOP);
  TAVIPAddr address;
  TAVUtil::convert(profile.profile_data, address);
  return TAVUtil::is_this_host(address.host);
}

void TAVTCPConnFactory::add_component(CORBA::ULong tag, TAVConnFactory* factory) {
  _components.add(tag, factory);
}

void TAVTCPConnFactory::remove_component(CORBA::ULong tag) { _components.removeKey(tag); }
