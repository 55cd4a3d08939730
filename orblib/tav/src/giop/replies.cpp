// Waiting for answers, and routing them to their waiters.
#include <memory>

#include "orblib/CORBA/src/exceptions/system_exceptions.h"
#include "orblib/base/src/process/assertion.h"
#include "orblib/base/src/process/scope.h"
#include "orblib/dispatch/src/dispatcher.h"
#include "orblib/tav/src/giop/connection.h"
#include "orblib/tav/src/giop/nested_wait.h"

CORBA::Boolean TAVGIOPConn::is_reply_received(CORBA::ULong id) { return is_answered(id); }

bool TAVGIOPConn::is_answered(CORBA::ULong id) const {
  return _waiters.atKey(id)->state != TAVReplyWaiter::WAITING;
}

CORBA::Boolean TAVGIOPConn::poll_reply(CORBA::ULong id) {
  tav::NestedWait wait(tav::NestedWait::kOther);
  wait.take(*this);
  if (must_wait(wait.dispatcher(), id)) {
    timeval no_wait{};
    wait.dispatch(&no_wait);
  }
  return is_reply_received(id);
}

TAVGIOPMessage* TAVGIOPConn::receive_reply(CORBA::ULong id, unsigned long timeout) {
  base::ScopeExit forget([&] { forget_waiter(id); });
  {
    tav::NestedWait wait(tav::NestedWait::kReply);
    wait.awaits(*this, id);
    wait.take(*this);
    await_reply(wait, id, timeout);
  }
  forget.dismiss();

  // An answer is collected once, so the waiter goes now, whichever way this ends.
  TAVReplyWaiter* const waiter_taken = _waiters.removeKey(id);
  const base::ScopeExit disposal([waiter_taken] { dispose(waiter_taken); });
  const TAVReplyWaiter& waiter = *waiter_taken;
  const TAVReplyWaiter::State state = waiter.state;
  TAV_ASSERT(state == TAVReplyWaiter::REPLY_RECEIVED || state == TAVReplyWaiter::EXCEPTION);
  if (state == TAVReplyWaiter::EXCEPTION) waiter.exception->_throw();
  if (waiter.reply->type() != waiter.answer_type) throw CORBA_INV_OBJREF();
  return TAV_var<TAVGIOPMessage>::share(waiter.reply.get()).release();
}

/// Whether the request is still unanswered; if so, the connection is linked. The waiter is looked
/// up anew each time, because any cycle may run a handler that cancels it.
bool TAVGIOPConn::must_wait(dpDispatcher& dispatcher, CORBA::ULong id) {
  if (!is_open()) abandon(CORBA_COMM_FAILURE());
  if (is_answered(id)) return false;
  watch(&dispatcher, this);
  return true;
}

void TAVGIOPConn::await_reply(tav::NestedWait& wait, CORBA::ULong id, unsigned long timeout) {
  wait.time_out_after(timeout);
  dpDispatcher* dispatcher = &wait.dispatcher();
  // With nothing else to serve, the read itself can do the waiting, which saves a system call; but
  // not in a wait that must keep an eye on its patience.
  if (!wait.bounded() && must_wait(*dispatcher, id) && dispatcher->waits_only_for(fd(), this)) {
    take_input(true);
  }
  while (must_wait(*dispatcher, id)) {
    wait.dispatch();
    if (wait.timed_out()) time_out();
    // The wait may have gone back to the process's dispatcher.
    dispatcher = &wait.dispatcher();
  }
}

void TAVGIOPConn::forget_waiter(CORBA::ULong id) {
  if (TAVReplyWaiter* waiter = nullptr; _waiters.removeKey(id, waiter)) dispose(waiter);
}

void TAVGIOPConn::dispose(TAVReplyWaiter* waiter) {
  const std::unique_ptr<TAVReplyWaiter> owned(waiter->owned ? waiter : nullptr);
}

int TAVGIOPConn::inputReady(int) {
  take_input(false);
  return 0;
}

void TAVGIOPConn::take_input(bool may_wait) {
  try {
    if (const TAV_var<TAVGIOPMessage> message = try_receive(may_wait)) deliver(*message);
  } catch (const CORBA_Exception& failure) {
    set_excep(failure);
  }
}

void TAVGIOPConn::deliver(TAVGIOPMessage& message) {
  if (message.message_header().is_supported()) {
    queue_reply(get_req_num(&message), &message);
  } else {
    abandon(CORBA_INV_OBJREF());
  }
}

CORBA::ULong TAVGIOPConn::get_req_num(TAVGIOPMessage* message) {
  if (!message->message_header().is_supported()) throw CORBA_INV_OBJREF();
  switch (message->type()) {
    case GIOP::Reply:
      return static_cast<TAVGIOPReply*>(message)->header().request_id;
    case GIOP::LocateReply:
      return static_cast<TAVGIOPLocateReply*>(message)->header().request_id;
    case GIOP::CloseConnection:
      throw CORBA_TRANSIENT();
    default:
      throw CORBA_INV_OBJREF();
  }
}

/// A reply for a wait that an inner wait keeps from collecting it is held until the innermost
/// reply comes, which may be never. Past what such replies may hold together, the next one fails
/// its own call, as a reply too large to take does; the innermost wait's own reply is always taken,
/// so that the waits can end. Nothing is left unread for it, since replies for several waits may
/// share a connection, and the innermost's reply may come behind the others.
void TAVGIOPConn::queue_reply(CORBA::ULong id, TAVGIOPMessage* message) {
  TAVReplyWaiter* waiter = nullptr;
  if (!_waiters.atKey(id, waiter)) return;
  // A lone wait that refuses nothing has no outer wait to count for: the call's usual case.
  if (tav::NestedWait::has_outer_or_refuses()) {
    if (tav::NestedWait* wait = tav::NestedWait::awaiting(*this, id)) {
      wait->answered();
      const std::size_t size = message->message_header().message_size;
      if (!wait->innermost() && tav::HeldReply::would_pass(size)) {
        refuse_reply(id);
        return;
      }
      wait->hold(size);
    }
  }
  waiter->reply = TAV_var<TAVGIOPMessage>::share(message);
  waiter->state = TAVReplyWaiter::REPLY_RECEIVED;
}

void TAVGIOPConn::set_excep(const CORBA_Exception& failure) {
  for (const auto& entry : _waiters) {
    TAVReplyWaiter& waiter = *entry.value;
    if (waiter.state != TAVReplyWaiter::WAITING) continue;
    if (tav::NestedWait* wait = tav::NestedWait::awaiting(*this, waiter.request_id)) {
      wait->answered();
    }
    waiter.exception = failure._deep_copy();
    waiter.state = TAVReplyWaiter::EXCEPTION;
  }
}
