// How a stub record gets its connection, and the notices that frame its use of an object.

#include "orblib/CORBA/src/idl/invoke.h"
#include "orblib/base/src/process/assertion.h"
#include "orblib/tav/src/core/orb.h"
#include "orblib/tav/src/core/orb_factory.h"
#include "orblib/tav/src/giop/connection.h"
#include "orblib/tav/src/interceptors/interceptors.h"
#include "orblib/tav/src/stub/stub_info.h"

namespace {

TAVBindInterceptor& bind_chain() {
  TAVBindInterceptor* const intercep = TAVBindInterceptor::_instance;
  TAV_ASSERT(intercep != NULL);
  return *intercep;
}

bool wants_notices(TAVORB& orb, bool unless_set) {
  return static_cast<CORBA::Octet>(
      orb.number("ORBcallbindunbind", orb.number("ORBsendBind", unless_set)));
}

}  // namespace

TAVGIOPConn* TAVStubInfo::_get_conn() {
  if (_state == _FORWARD) {
    _connection = nullptr;
  } else if (_connection && !_connection->is_open()) {
    _state = _UNBOUND;
    _connection = nullptr;
  }
  if (is_bound()) return TAVGIOPConn::_duplicate(_connection.get());

  for (idl::Attempts attempts; !is_bound();) {
    try {
      rebind(attempts);
    } catch (const CORBA_NO_IMPLEMENT&) {
      return nullptr;
    } catch (const CORBA_TRANSIENT&) {
      if (!attempts.may_retry()) throw;
    }
  }
  return TAVGIOPConn::_duplicate(_connection.get());
}

void TAVStubInfo::rebind() {
  idl::Attempts attempts;
  rebind(attempts);
}

void TAVStubInfo::rebind(idl::Attempts& attempts) {
  TAV_ASSERT(_state == _INITIAL || _state == _UNBOUND || _state == _FORWARD);
  // A copy, because a call nested in one of the waits may bind or forward this same record.
  IOP::IOR target = _state == _FORWARD ? _current_ior : _bound_ior;
  if (_state == _FORWARD) _state = _UNBOUND;

  ensure_interceptor();
  TAVClosure closure;
  find_connection(target, closure, attempts);
  _current_ior = target;

  const bool first = _state == _INITIAL;
  if (first) {
    bind_chain().bind_succeeded(target, _proxy, _connection->fd(), closure);
  } else {
    bind_chain().rebind_succeeded(target, _proxy, _connection->fd(), closure);
  }
  const bool announce = first && _key_kind != kForeignKey;
  if (announce) _sends_notices = wants_notices(*_orb, _sends_notices);
  _state = first ? _BOUND : _REBOUND;
  adopt_key_of_current_profile();

  // The notice spends what is left of the call's attempts.
  if (announce && _sends_notices) sendBind();
}

void TAVStubInfo::find_connection(IOP::IOR& target, TAVClosure& closure, idl::Attempts& attempts) {
  TAVBindInterceptor& chain = bind_chain();
  const bool first = _state == _INITIAL;
  const auto has_alternative = [&] {
    return first ? chain.bind_failed(target, _proxy, closure)
                 : chain.rebind_failed(target, _proxy, closure);
  };

  for (;;) {
    first ? chain.bind(target, _proxy, closure) : chain.rebind(target, _proxy, closure);
    if (std::exchange(_placeholder, false)) _bound_ior = target;

    try {
      TAV_var<TAVGIOPConn> found = TAVORB::locate_object(target, _options.connection_timeout);
      if (!found) throw CORBA_NO_IMPLEMENT();
      _connection = std::move(found);
      return;
    } catch (const CORBA_NO_RESOURCES&) {
      has_alternative();
      throw CORBA_NO_RESOURCES();
    } catch (const CORBA_TRANSIENT&) {
      // Locating has booked these attempts, and left the call's last one to this loop: for the
      // reference that the chain offers instead, or else for this one again.
      has_alternative();
      if (attempts.any_left()) continue;
      throw;
    } catch (const CORBA_Exception&) {
      if (has_alternative() && attempts.may_retry()) continue;
      attempts.give_up();
      throw;
    }
  }
}

void TAVStubInfo::adopt_key_of_current_profile() {
  for (const IOP::TaggedProfile& profile : _current_ior.profiles) {
    if (TAVORB* const orb = TAVORBFactory::orb_for(profile.tag)) {
      _orb = orb;
      _object_key = orb->object_key(profile);
      return;
    }
  }
  throw CORBA_INV_OBJREF();
}

void TAVStubInfo::sendBind() {
  CORBA::release(idl::send_with_retry(
      [&] { return create_request("__bind", true); },
      [&](CORBA_MarshalOutBuffer* notice) { return invoke(notice, nullptr); }));
}

void TAVStubInfo::send_unbind() noexcept {
  if (!std::exchange(_sends_notices, false)) return;
  if (!is_bound() || !_connection || !_connection->is_open()) return;
  try {
    const CORBA_MarshalOutBuffer_var notice =
        begin_request(TAVGIOPConn::_duplicate(_connection.get()), "__unbind", false);
    send(notice, false, nullptr);
  } catch (...) {
    // The proxy is going away, and nobody is left to tell.
  }
}
