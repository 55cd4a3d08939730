// The GIOP server's answer to a LocateRequest.

#include "orblib/CORBA/src/object/object.h"
#include "orblib/tav/src/adapter/adapter.h"
#include "orblib/tav/src/adapter/giop_server.h"
#include "orblib/tav/src/iop/util.h"

struct TAVGIOPServer::Whereabouts {
  GIOP::LocateStatusType status;
  /// Set for OBJECT_FORWARD.
  IOP::IOR_var forward = nullptr;
};

// The search comes first because its status goes into the reply header. An object reference
// follows the header only when there is one to forward to.
int TAVGIOPServer::locate(TAVGIOPLocateRequest* request) {
  GIOP::LocateRequestHeader& header = request->header();
  TAVClosure closure;
  const Whereabouts found = find_object(header, closure);

  const GIOP::LocateReplyHeader reply{header.request_id, found.status};
  const CORBA_MarshalOutBuffer_var buffer = _connection->create_locate_reply(header, reply);
  if (found.forward.get()) *buffer << *found.forward;
  _connection->send_locate_reply(header, reply, buffer, 0);
  return 0;
}

// Asks the interceptor first, then the adapter, and the interceptor once more when the adapter has
// nothing. The first answer wins, so a reference from the interceptor hides a servant that is
// present here.
TAVGIOPServer::Whereabouts TAVGIOPServer::find_object(GIOP::LocateRequestHeader& header,
                                                      TAVClosure& closure) {
  const auto here = [&] {
    if (_interceptor) _interceptor->locate_succeeded(header.request_id, closure);
    return Whereabouts{GIOP::OBJECT_HERE};
  };
  const auto forward_to = [&](IOP::IOR_var ior) {
    if (_interceptor) _interceptor->locate_forwarded(header.request_id, *ior, closure);
    return Whereabouts{GIOP::OBJECT_FORWARD, std::move(ior)};
  };
  CORBA_OctetSequence* const key = &header.object_key;

  IOP::IOR* elsewhere = nullptr;
  try {
    if (_interceptor) elsewhere = _interceptor->locate(header.request_id, key, closure);
  } catch (const CORBA_TRANSIENT&) {
    // The interceptor wants to see the request itself.
    return here();
  }
  if (elsewhere) return forward_to(elsewhere);

  unsigned char hit = 0;
  const CORBA_Object_var target = _adapter->object_at(*key, _target_cache, hit);
  // A servant can be found under bytes that is_key() does not accept as a key; the client is then
  // sent on to the reference that key_ior() makes for it.
  if (target) return TAVUtil::is_key(key) ? here() : forward_to(_adapter->key_ior(target));

  if (_interceptor) elsewhere = _interceptor->locate_failed(header.request_id, key, closure);
  // Here elsewhere is null unless locate_failed() has just supplied a reference, so status and
  // reference agree: OBJECT_FORWARD with one, UNKNOWN_OBJECT without.
  return {elsewhere ? GIOP::OBJECT_FORWARD : GIOP::UNKNOWN_OBJECT, elsewhere};
}
