// A GIOP connection's life, its place in the dispatcher, and messages in either direction.
#include "orblib/tav/src/giop/connection.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <new>

#include "orblib/CORBA/src/exceptions/system_exceptions.h"
#include "orblib/base/src/process/assertion.h"
#include "orblib/base/src/process/scope.h"
#include "orblib/dispatch/src/dispatcher.h"
#include "orblib/tav/src/giop/arrival_clock.h"
#include "orblib/tav/src/giop/connection_factory.h"
#include "orblib/tav/src/giop/message_buffers.h"
#include "orblib/tav/src/giop/output_bound.h"
#include "orblib/tav/src/iop/util.h"
#include "orblib/tav/src/settings/global_table.h"

namespace {

constexpr unsigned long kMessageCapacity = 255;

/// A transport takes a wait of 0 as a single look, so a wait without limit goes in long stretches.
constexpr unsigned long kLongWait = 3600;

CORBA_COMM_FAILURE broken(int error) {
  return {static_cast<CORBA::ULong>(error), CORBA::COMPLETED_NO};
}

}  // namespace

TAVGIOPConn::TAVGIOPConn(TAVConnection* transport)
    : _fac(TAVGIOPConnFactory::instance(transport->profile_id())),
      _transport(TAVConnection::_duplicate(transport)) {
  TAV_ASSERT(_fac != NULL);
  if (fd() >= dpFdMask::kCapacity) {
    transport->close();
    throw CORBA_NO_RESOURCES(EMFILE, CORBA::COMPLETED_NO);
  }
  // A transport is connected or accepted before a connection is made over it.
  _reader.count_bodies(transport->state() != TAVConnection::CONNECTED);
  flush_last_used();
}

TAVGIOPConn::~TAVGIOPConn() {
  if (_arrival_watched) tav::ArrivalClock::instance().forget(*this);
  // A process that serves nothing never makes the budget, nor its descriptor.
  if (_reader.waits_for_budget()) tav::BodyBudget::instance().stop_waiting(_reader.share());
  TAVGIOPConn::unlink(nullptr);
  for (const auto& entry : _waiters) dispose(entry.value);
}

void TAVGIOPConn::_release(TAVGIOPConn* conn) {
  if (conn) conn->_fac->release(conn);
}

void TAVGIOPConn::flush_last_used() { TAVUtil::gettimeofday(_last_used); }

TAVGIOPConn* TAVGIOPConn::accept() {
  const TAV_var<TAVConnection> accepted = _transport->accept();
  return accepted ? new TAVGIOPConn(accepted.get()) : nullptr;
}

IOP::TaggedProfile* TAVGIOPConn::profile(CORBA_OctetSequence* key) {
  return _transport->profile(key);
}

CORBA::Boolean TAVGIOPConn::close() {
  if (_transport->state() == TAVConnection::CONNECTED && inUse()) return false;
  abandon(CORBA_COMM_FAILURE());
  return true;
}

/// Closes the connection and fails the requests that still wait on it.
void TAVGIOPConn::abandon(const CORBA_Exception& failure) {
  unlink(nullptr);
  _transport->close();
  _reader.reset();
  _held_message = nullptr;
  _output.clear();
  set_excep(failure);
}

/// Ends a wait for input. The rest of a half-arrived message may never come, and until it does
/// nothing else on the connection could be understood.
void TAVGIOPConn::time_out() {
  if (_reader.is_mid_message()) abandon(broken(ETIMEDOUT));
  throw CORBA_NO_RESPONSE();
}

void TAVGIOPConn::link(dpDispatcher* dispatcher) {
  watch(dispatcher ? dispatcher : dpDispatcher::instance(), this);
}

void TAVGIOPConn::serve(dpIOHandler* server) { watch(dpDispatcher::instance(), server); }

void TAVGIOPConn::watch(dpDispatcher* dispatcher, dpIOHandler* handler) {
  if (_dispatcher || fd() < 0) return;
  if (handler != this && !_serving) {
    tav::OutputBound::instance().enter(*this);
    _serving = true;
  }
  _dispatcher = dispatcher;
  _linked_fd = fd();
  _input_handler = handler;
  _input_held = false;
  follow_input();
  follow_queue();
}

/// A message that was read ahead no longer makes the descriptor readable. Marking it at once, and
/// not by the handler's result, lets a wait nested in the present message's work see the next one.
void TAVGIOPConn::announce_pending() {
  if (_dispatcher && !_input_held && _reader.has_pending()) {
    _dispatcher->setReady(_linked_fd, dpDispatcher::ReadMask);
  }
}

/// A peer may begin a message and never end it, and hold its part of the budget for bodies.
void TAVGIOPConn::watch_arrival() {
  if (_arrival_watched || !_reader.is_mid_message()) return;
  if (_transport->state() == TAVConnection::ATTACHED) tav::ArrivalClock::instance().watch(*this);
}

/// Leaves the rest of a body that the budget does not allow yet in the socket, where the peer's
/// flow control holds it back, until the budget lets it go on or refuses it.
void TAVGIOPConn::await_budget() {
  tav::BodyBudget::instance().wait(_reader.share(), *this);
  follow_input();
}

void TAVGIOPConn::budget_ready() { follow_input(); }

void TAVGIOPConn::budget_refused() { give_up_arrival(ENOBUFS); }

/// Has the dispatcher read while the input is not held and the body under way does not wait for
/// the budget. What the reader has staged, and a message that waited for the bound, make the
/// descriptor ready, since the socket may hold nothing more.
void TAVGIOPConn::follow_input() {
  if (!_dispatcher || !_input_handler) return;
  _input_paused = _input_held || _reader.waits_for_budget();
  if (_input_paused) {
    _dispatcher->unlink(_linked_fd, dpDispatcher::ReadMask);
    return;
  }
  _dispatcher->link(_linked_fd, dpDispatcher::ReadMask, _input_handler);
  if (_reader.has_staged() || _held_message) {
    _dispatcher->setReady(_linked_fd, dpDispatcher::ReadMask);
  }
}

/// Ends the message under way, which gives back its share of the budget. The connection's reader
/// of input finds the end at its next read, or once the replies of every connection fit again. One
/// whose input is held because its peer leaves its replies unread would not read again, so it is
/// cut off at once.
void TAVGIOPConn::give_up_arrival(int error) {
  _reader.give_up(error);
  if (_input_held && !input_held_for_others()) {
    cut_off();
  } else {
    follow_input();
  }
}

/// Fails the one call whose reply was too large to take. The server did run it.
void TAVGIOPConn::refuse_reply(CORBA::ULong id) {
  if (TAVReplyWaiter* waiter = nullptr; _waiters.atKey(id, waiter)) {
    waiter->exception = CORBA_IMP_LIMIT(EMSGSIZE, CORBA::COMPLETED_YES)._deep_copy();
    waiter->state = TAVReplyWaiter::EXCEPTION;
  }
}

void TAVGIOPConn::unlink(dpDispatcher* dispatcher) {
  if (std::exchange(_serving, false)) tav::OutputBound::instance().leave(*this);
  if (dpDispatcher* linked = std::exchange(_dispatcher, nullptr)) {
    (dispatcher ? dispatcher : linked)->unlink(_linked_fd);
  }
}

TAVGIOPMessage* TAVGIOPConn::try_receive(bool may_wait) {
  const base::ScopeExit announce([this] { announce_pending(); });
  if (_held_message) return take_held_message();
  TAV_var<TAVGIOPMessage> message;
  try {
    message = _reader.next(*_transport, may_wait);
  } catch (const CORBA_COMM_FAILURE& failure) {
    abandon(failure);
    throw;
  } catch (const CORBA_NO_RESOURCES& failure) {
    abandon(failure);
    throw;
  } catch (const CORBA_Exception&) {
    // A message that does not decode may have the beginning of the next behind it.
    watch_arrival();
    throw;
  }
  if (_reader.has_refused_reply()) refuse_reply(_reader.take_refused_reply());
  // A wait may end by what the reader takes, without a word from the budget; input that was to be
  // held while a message came is held from its end. Input is held or due to be whenever the replies
  // of the process pass their bound.
  if (_input_paused || _hold_due) {
    follow_hold();
    // Its reply would pass the bound: it waits whole, and nothing behind it is read meanwhile.
    if (message && must_hold_message()) {
      _held_message = std::move(message);
      follow_hold();
      try {
        watch_arrival();
      } catch (const std::bad_alloc&) {
      }
      return nullptr;
    }
  }
  if (!message) {
    watch_arrival();
    if (_reader.is_kept_by_budget() && !_reader.waits_for_budget()) await_budget();
    return nullptr;
  }
  // Every message begun is watched, also one whose beginning came in the read of a whole one; a
  // failure to watch it must not lose the whole one, and the next read tries again.
  try {
    watch_arrival();
  } catch (const std::bad_alloc&) {
  }
  return hand_over(message);
}

/// Gives `message` to the caller, or ends the connection for a CloseConnection.
inline TAVGIOPMessage* TAVGIOPConn::hand_over(TAV_var<TAVGIOPMessage>& message) {
  flush_last_used();
  if (message->type() == GIOP::CloseConnection && message->message_header().is_supported()) {
    abandon(CORBA_TRANSIENT());
    throw CORBA_TRANSIENT();
  }
  return message.release();
}

/// The message that waited for the bound, once the queues fit it again; null until then.
TAVGIOPMessage* TAVGIOPConn::take_held_message() {
  if (must_hold_message()) return nullptr;
  TAV_var<TAVGIOPMessage> message = std::move(_held_message);
  return hand_over(message);
}

TAVGIOPMessage* TAVGIOPConn::receive(unsigned long timeout) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline =
      timeout != 0 ? Clock::now() + std::chrono::seconds(timeout) : Clock::time_point::max();
  for (;;) {
    if (TAVGIOPMessage* message = try_receive()) return message;
    // Nothing else would take a message that waits for the bound.
    if (_held_message) {
      TAV_var<TAVGIOPMessage> message = std::move(_held_message);
      return hand_over(message);
    }
    if (_reader.waits_for_budget()) {
      // The descriptor would be readable at once; nothing but the budget can let the body go on.
      const tav::BodyBudget::Outcome outcome =
          tav::BodyBudget::instance().wait_here(_reader.share(), deadline);
      if (outcome == tav::BodyBudget::Outcome::refused) give_up_arrival(ENOBUFS);
      // The wait has ended, and the dispatcher, if any, is to read again.
      follow_input();
      if (outcome == tav::BodyBudget::Outcome::timed_out) time_out();
      continue;
    }
    const int readable = wait_for_read(timeout ? timeout : kLongWait);
    if (readable < 0) throw CORBA_COMM_FAILURE();
    if (readable == 0 && timeout != 0) time_out();
  }
}

void TAVGIOPConn::send(CORBA_MarshalOutBuffer* buffer, unsigned long timeout) {
  unsigned long length = buffer->length();
  if (length < GIOP::kHeaderSize) throw CORBA_BAD_PARAM();
  const auto size = static_cast<CORBA::ULong>(length - GIOP::kHeaderSize);
  std::memcpy(buffer->buffer() + offsetof(GIOP::MessageHeader, message_size), &size, sizeof size);
  const TAVConnection::State state = _transport->state();
  if (state == TAVConnection::ATTACHED) {
    post(buffer);
    flush_last_used();
    return;
  }

  const bool outgoing = state == TAVConnection::CONNECTED;
  try {
    if (outgoing) {
      write_reading(buffer->buffer(), length, timeout);
    } else {
      _transport->write(buffer->buffer(), length, timeout);
    }
  } catch (const CORBA_NO_RESPONSE&) {
    // The peer would take the next message for the rest of this one.
    if (length != 0) abandon(broken(ETIMEDOUT));
    throw;
  } catch (const CORBA_COMM_FAILURE& failure) {
    // An accepted connection stays linked, so that its server learns of the end by its next read.
    if (outgoing) abandon(failure);
    throw;
  }
  flush_last_used();
}

CORBA_MarshalOutBuffer* TAVGIOPConn::begin_message(GIOP::MsgType type) {
  TAV_var<CORBA_MarshalOutBuffer> buffer =
      TAVMarshalOutBuffer::create(kMessageCapacity, TAVGlobalTable::instance());
  GIOP::write_message_header(*buffer, type);
  return buffer.release();
}
