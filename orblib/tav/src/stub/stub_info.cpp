/*
 * Sets up and copies the binding that a proxy's requests use. A record is bound in one of three
 * ways: to a servant in this process, to an IOR, or to names from which a placeholder IOR and a
 * key are made. Each fills the bound and current IORs alike, makes sure of an interceptor and, for
 * the last two, connects if asked. Copying and cloning share one helper for the binding and differ
 * in the connection: a copy shares it, a clone opens its own.
 */
#include "orblib/tav/src/stub/stub_info.h"

#include <cstdlib>
#include <iostream>
#include <memory>

#include "orblib/CORBA/src/object/object_hooks.h"
#include "orblib/CORBA/src/object/object_impl.h"
#include "orblib/base/src/process/assertion.h"
#include "orblib/tav/src/adapter/skel_info.h"
#include "orblib/tav/src/core/orb.h"
#include "orblib/tav/src/core/orb_factory.h"
#include "orblib/tav/src/giop/connection.h"
#include "orblib/tav/src/interceptors/interceptors.h"
#include "orblib/tav/src/iop/object_id.h"
#include "orblib/tav/src/iop/util.h"
#include "orblib/tav/src/settings/global_table.h"

namespace {

/// What bind interceptors hear as the descriptor of a binding without a connection.
constexpr int kNoDescriptor = -1;

TAVORB* latest_orb() {
  if (!TAVORB::_last_instance) {
    std::cout << "Corvane: Objects cannot be bound before ORB_init is called" << std::endl;
    std::abort();
  }
  return TAVORB::_last_instance;
}

}  // namespace

// The bind options and the notice flag are copied from the global settings here, so a later change
// to those does not reach a record that exists.
TAVStubInfo::TAVStubInfo(CORBA_Object* proxy)
    : _proxy(proxy),
      _orb(latest_orb()),
      _principal(TAVGlobalTable::default_principal()),
      _options(TAVGlobalTable::_bindOptions),
      _sends_notices(TAVORBFactory::back_compat) {}

TAVStubInfo::~TAVStubInfo() { send_unbind(); }

const char* TAVStubInfo::repository_id() const {
  const char* const type_id = _bound_ior.type_id;
  return type_id && *type_id ? type_id : _proxy->_type_info()->repository_id();
}

void TAVStubInfo::principal(const CORBA_OctetSequence& principal) {
  // Installs a new sequence instead of changing the old one, which requests and other records may
  // share.
  _principal = new CORBA_OctetSequence(principal);
}

void TAVStubInfo::bind(CORBA_Object* local_target) {
  // The target needs a skeleton, because its IOR is read from there.
  TAV_ASSERT(local_target->_object_impl()->skel != 0);
  _servant = CORBA_Object::_duplicate(local_target);
  _bound_ior = _current_ior = *local_target->_skel()->get_ior();
  // Dropped first because ensure_interceptor keeps one that is already there; a local binding
  // starts with a fresh one.
  _interceptor = nullptr;
  ensure_interceptor();

  if (TAVBindInterceptor* chain = TAVBindInterceptor::_instance) {
    TAVClosure closure;
    chain->bind(_current_ior, _proxy, closure);
    // There is nothing to connect, so success follows the bind at once, without a real descriptor.
    chain->bind_succeeded(_current_ior, _proxy, kNoDescriptor, closure);
  }
}

void TAVStubInfo::bind(const IOP::IOR& ior, unsigned char connect) {
  _bound_ior = _current_ior = ior;
  // Comes before connecting, since follow_forward depends on the key kind found here.
  learn_from_key();
  ensure_interceptor();
  if (connect) connect_now();
}

void TAVStubInfo::bind(const char* repository_id, const char* object_name, const char* host,
                       const CORBA_BindOptions* options, unsigned char connect) {
  const IOP::IOR_var placeholder = _orb->make_ior(repository_id, object_name, host);
  _bound_ior = _current_ior = *placeholder;
  _placeholder = true;
  // Null options keep those that the constructor took. They are set before connect_now, so the
  // first connection already follows them.
  if (options) _options = *options;
  _key_kind = TAVObjectId::ID_PERSISTENT;
  // No real IOR is known yet, so the key is built from the two names.
  _object_key = TAVPersistentId(repository_id, object_name).convert();
  _object_name = object_name;
  ensure_interceptor();
  if (connect) connect_now();
}

void TAVStubInfo::learn_from_key() {
  CORBA_OctetSequence key;
  try {
    TAVUtil::object_key(_bound_ior, IOP::TAG_INTERNET_IOP, key);
  } catch (const CORBA_Exception&) {
    // Without a readable IIOP profile the key is as good as foreign.
    return;
  }
  const TAV_var<TAVObjectId> id = TAVObjectId::convert(key);
  // On this return and the one above, the kind stays as it was, which is kForeignKey in a new
  // record.
  if (!id) return;

  _key_kind = id->type();
  if (_key_kind == TAVObjectId::ID_PERSISTENT) {
    _object_name = static_cast<const TAVPersistentId&>(*id).object_name();
  } else if (_key_kind == TAVObjectId::ID_SERVICE) {
    _object_name = static_cast<const TAVServiceId&>(*id).service_name();
  }
}

void TAVStubInfo::ensure_interceptor() {
  TAVClientInterceptorFactory* const factory = TAVClientInterceptorFactory::_instance;
  if (!factory || _interceptor) return;
  _interceptor_has_events = tav::ObjectHooks::connection_lost != nullptr;
  _interceptor = factory->create(_proxy);
}

void TAVStubInfo::connect_now() {
  // This use of the connection is given up at the end of the method; the call only proves that the
  // object can be reached.
  const TAV_var<TAVGIOPConn> connection = _get_conn();
  if (!connection) throw CORBA_NO_IMPLEMENT();
}

void TAVStubInfo::copy(CORBA_Object* obj) {
  TAV_ASSERT(obj->_object_impl()->stub != NULL);
  take_binding_of(*obj->_stub());
  _connection = TAVGIOPConn::_duplicate(obj->_stub()->_connection.get());
  // No bind follows to bring one.
  ensure_interceptor();
}

TAVStubInfo* TAVStubInfo::clone(CORBA_Object* proxy) {
  try {
    auto twin = std::make_unique<TAVStubInfo>(proxy);
    // Until release the twin belongs to the unique_ptr, so a failure while cloning the transport
    // destroys it and the caller gets null.
    twin->take_binding_of(*this);
    if (_connection) {
      const TAV_var<TAVConnection> transport = _connection->transport()->clone(0);
      twin->_connection = new TAVGIOPConn(transport.get());
    }
    return twin.release();
  } catch (const CORBA_Exception&) {
    return nullptr;
  }
}

// Leaves the connection and the interceptor to the callers. The key and the principal are shared
// by reference count.
void TAVStubInfo::take_binding_of(const TAVStubInfo& other) {
  _state = other._state;
  _bound_ior = other._bound_ior;
  _current_ior = other._current_ior;
  _key_kind = other._key_kind;
  _object_name = other._object_name;
  _object_key = CORBA_OctetSequence::_duplicate(other._object_key.get());
  _principal = CORBA_OctetSequence::_duplicate(other._principal.get());
  _options = other._options;
  _sends_notices = other._sends_notices;
}
