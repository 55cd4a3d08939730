#include "orblib/CORBA/src/dii/proxy_request.h"

#include "orblib/base/src/process/immortal.h"
#include "orblib/tav/src/containers/dictionary.h"
#include "orblib/tav/src/containers/unique_id.h"
#include "orblib/tav/src/giop/message_buffers.h"
#include "orblib/tav/src/giop/nested_wait.h"
#include "orblib/tav/src/stub/stub_info.h"

namespace {

/// The outstanding requests by address. It holds no references.
auto& table() {
  static base::Immortal<TAVDictionary<TAVUniqueId, TAVRequest*>> _dict;
  return *_dict;
}

}  // namespace

TAVRequest::~TAVRequest() { withdraw(); }

CORBA::Status TAVRequest::send_deferred() {
  Pending started = start();
  withdraw();
  _pending = std::move(started);
  enter(_pending.request.get() ? kSent : kAnswered);
  return idl::kDone;
}

TAVRequest::Pending TAVRequest::start() {
  Pending pending;
  CORBA_MarshalOutBuffer_var request = marshal_for_stub(true);
  if (stub().is_collocated()) {
    try {
      pending.results = stub().send_local(request, true, exceptions());
    } catch (const CORBA_Exception& failure) {
      pending.failure = failure._deep_copy();
    }
  } else {
    stub().send(request, true, nullptr);
    pending.request = std::move(request);
  }
  return pending;
}

CORBA::Status TAVRequest::get_response() {
  outstanding_state();
  // Idle from here on, so that a handler that runs during the wait cannot collect it too.
  const Pending pending = std::exchange(_pending, {});
  enter(kIdle);

  idl::Attempts attempts;
  try {
    _marshal_in(finish(pending));
    return idl::kDone;
  } catch (const CORBA_Exception& failure) {
    if (settle(failure, attempts)) return idl::kDone;
  }
  call(true, attempts);
  return idl::kDone;
}

CORBA_MarshalInBuffer_var TAVRequest::finish(const Pending& pending) {
  if (pending.request.get()) return stub().receive_reply(pending.request, exceptions());
  if (pending.results.get()) return pending.results;
  pending.failure->_throw();
  throw CORBA_UNKNOWN();
}

CORBA::Boolean TAVRequest::poll_response() {
  if (outstanding_state() == kSent) {
    const CORBA_MarshalOutBuffer_var request = _pending.request;
    if (stub().is_reply_received(request)) enter(kAnswered);
  }
  return _state == kAnswered;
}

bool TAVRequest::is_ready() { return stub().has_reply(_pending.request); }

/// Gives up the deferred call, if there is one, and leaves no trace of it on the connection.
void TAVRequest::withdraw() noexcept {
  const bool answered = _state == kAnswered;
  const Pending pending = std::exchange(_pending, {});
  enter(kIdle);
  if (!pending.request.get()) return;
  try {
    if (answered) {
      finish(pending);
    } else {
      stub().cancel_request(pending.request);
    }
  } catch (...) {
    // The peer may be dead, or its answer an exception. Nobody is left to be told.
  }
}

TAVRequest::State TAVRequest::outstanding_state() const {
  if (_state == kIdle) throw CORBA_BAD_INV_ORDER();
  return _state;
}

void TAVRequest::enter(State state) {
  if (_state == kIdle && state != kIdle) table().add(TAVUniqueId(this), this);
  if (_state != kIdle && state == kIdle) table().removeKey(TAVUniqueId(this));
  _state = state;
}

/// The walk runs neither handlers nor servants. So the table stands still, and no reply can slip in
/// behind the walk and leave the caller waiting for one that has come.
CORBA_Request_var TAVRequest::find_ready() {
  for (const auto& entry : table()) {
    if (entry.value->_state == kAnswered || entry.value->is_ready()) return _duplicate(entry.value);
  }
  return nullptr;
}

/// Has `wait` run cycles of a dispatcher, counted as a nested wait. Deep in nested waits it serves
/// the connections of the requests that wait for answers, for a while.
template <class Wait>
void TAVRequest::await_replies(Wait wait) {
  tav::NestedWait nested(tav::NestedWait::kOther);
  if (nested.alone()) {
    for (const auto& entry : table()) {
      const TAVRequest& waiting = *entry.value;
      const auto* sent = dynamic_cast<const TAVMarshalOutBuffer*>(waiting._pending.request.get());
      if (waiting._state == kSent && sent && sent->conn()) nested.take(*sent->conn());
    }
  }
  wait(nested);
}

void TAVRequest::serve_replies(timeval timeout) {
  await_replies([&](tav::NestedWait& nested) { nested.dispatch(&timeout); });
}

CORBA::Boolean TAVRequest::poll_next_response() {
  CORBA_Request_var ready = find_ready();
  if (!ready.get() && table().count() > 0) {
    serve_replies(timeval{});
    ready = find_ready();
  }
  return ready.get() && ready->poll_response();
}

CORBA::Boolean TAVRequest::get_next_response(CORBA_Request*& request) {
  request = nullptr;
  CORBA_Request_var ready = find_ready();
  if (!ready.get() && table().count() > 0) {
    // Past the bound of nested waits, only answers arrive meanwhile, and the table stands still.
    await_replies([&](tav::NestedWait& nested) {
      do {
        nested.dispatch();
        ready = find_ready();
      } while (!ready.get() && table().count() > 0);
    });
  }
  if (!ready.get()) return false;
  request = ready._retn();
  request->get_response();
  return true;
}
