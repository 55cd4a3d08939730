#pragma once

#include <sys/time.h>

#include "orblib/CORBA/src/cdr/out_buffer.h"
#include "orblib/dispatch/src/io_handler.h"
#include "orblib/tav/src/containers/dictionary.h"
#include "orblib/tav/src/containers/unique_id.h"
#include "orblib/tav/src/containers/var.h"
#include "orblib/tav/src/giop/body_budget.h"
#include "orblib/tav/src/giop/message_reader.h"
#include "orblib/tav/src/giop/output_bound.h"
#include "orblib/tav/src/giop/output_queue.h"
#include "orblib/tav/src/giop/reply_waiter.h"
#include "orblib/tav/src/transport/connection.h"

class TAVGIOPConnFactory;
namespace tav {
class ArrivalClock;
class NestedWait;
class OwnDispatcher;
}  // namespace tav

/// A GIOP 1.0 connection over one transport connection. It counts its users: the last `_release`
/// lets its factory cache or destroy it. Time-outs are whole seconds, 0 meaning no limit.
class TAVGIOPConn final : public TAVResource, public dpIOHandler, private tav::BudgetWaiter {
 public:
  /// Has one user and takes a reference of its own to `transport`. A descriptor that the
  /// dispatcher cannot watch is closed, and CORBA_NO_RESOURCES raised.
  explicit TAVGIOPConn(TAVConnection* transport);
  ~TAVGIOPConn() override;

  /// Add and drop a user; null is allowed.
  static TAVGIOPConn* _duplicate(TAVGIOPConn* conn) {
    if (conn) ++conn->_users;
    return conn;
  }
  static void _release(TAVGIOPConn* conn);

  /// Borrowed.
  TAVConnection* transport() const { return _transport.get(); }
  TAVGIOPConnFactory* factory() const { return _fac; }
  int fd() const { return _transport->fd(); }
  bool is_open() const { return _transport->state() != TAVConnection::CLOSED; }

  /// When the last message went out or came in, or the connection fell idle.
  const timeval& last_used() const { return _last_used; }
  void flush_last_used();

  /// Whether any request awaits its answer.
  virtual CORBA::Boolean inUse() { return _waiters.count() != 0; }

  /// Unlinks and closes. Refuses, with false, while an outgoing connection is in use.
  virtual CORBA::Boolean close();

  /// A listener's next connection, with one user for the caller, or null.
  virtual TAVGIOPConn* accept();

  /// The transport's profile, owned by the caller.
  virtual IOP::TaggedProfile* profile(CORBA_OctetSequence* key);

  int wait_for_read(unsigned long timeout) { return _transport->wait_for_read(timeout); }

  // The dispatcher. The connection is always unlinked before its descriptor is closed, so it never
  // touches the registration of a later owner of that number.

  /// Has `dispatcher` (null: the process's) call `inputReady`. Does nothing when already linked.
  virtual void link(dpDispatcher* dispatcher);

  /// Links to the process dispatcher with `server` as the handler. Its `inputReady` is called for
  /// input on the descriptor, and again for every message that `try_receive` has read ahead, but
  /// not while the body under way waits for the budget, and, between messages, not while more
  /// than `kMostQueued` bytes wait to be written, nor while the queues of the process hold more
  /// than their bound (tav::OutputBound). A message that comes whole while they do waits, with its
  /// share of the budget of bodies, until they fit again.
  void serve(dpIOHandler* server);

  /// Leaves `dispatcher` (null: the one linked to). Does nothing when not linked.
  virtual void unlink(dpDispatcher* dispatcher);

  /// Hands the answers that have arrived to their waiters, and any failure to all of them.
  int inputReady(int fd) override;

  /// Writes what waits in the queue. After a failure, has the handler of input find the end.
  int outputReady(int fd) override;

  // Messages in either direction.

  /// What an accepted connection may hold unwritten before it stops reading requests.
  static constexpr std::size_t kMostQueued = std::size_t{1} << 20;

  /// Fills in the size field of the message in `buffer` and sends it with one write.
  ///
  /// An accepted connection never waits to send. What the socket does not take at once waits in
  /// the connection's queue, behind any earlier message, with a reference to `buffer`, which must
  /// then stay unchanged; it is written as the dispatcher finds the socket writable, while the
  /// connection is linked. Closing the connection gives up what is queued.
  virtual void send(CORBA_MarshalOutBuffer* buffer, unsigned long timeout);

  /// The bytes that wait to be written.
  std::size_t queued() const { return _output.size(); }

  /// What the queues of all accepted connections may hold together, beside the message that one of
  /// them has just queued; 0 means no limit. Past it, of the queues whose peers have stopped taking
  /// their bytes, the one that holds the most is closed, without a CloseConnection, and its server
  /// hears of the end as from a failed write. While every queue drains, no request is read until
  /// they are back within the bound.
  static void most_queued_in_process(std::size_t limit) { tav::OutputQueue::most_held(limit); }

  /// The next message, which the caller releases, or null while it is incomplete, or while it
  /// waits for the queues of the process to fit their bound again (`serve`).
  /// What is not GIOP 1.0 comes as a plain TAVGIOPMessage whose header says so. The connection is
  /// closed before CORBA_COMM_FAILURE is raised, or CORBA_TRANSIENT for a CloseConnection.
  /// It never waits, unless `may_wait` lets it block until a message begins. On an accepted
  /// connection, a message that stops arriving ends in CORBA_COMM_FAILURE (tav::ArrivalClock), and
  /// one that may read no more of its body for now waits until the budget lets it go on, or ends
  /// in CORBA_COMM_FAILURE with minor ENOBUFS once the budget refuses it (tav::BodyBudget).
  /// On an outgoing one, a reply larger than any body may be fails its own call alone, with
  /// CORBA_IMP_LIMIT (minor EMSGSIZE, COMPLETED_YES), and is skipped, unless its reply header is
  /// larger than the reader's stage: then the connection is closed.
  TAVGIOPMessage* try_receive(bool may_wait = false);

  /// Gives back a message from `try_receive` that the caller has done with, for reuse.
  void recycle(TAV_var<TAVGIOPMessage>&& message) { _reader.recycle(std::move(message)); }

  /// Like `try_receive`, but waits for the message, without running the dispatcher. A time-out
  /// raises CORBA_NO_RESPONSE, and in mid-message closes the connection. A body that waits for the
  /// budget waits through it (tav::BodyBudget::wait_here); one that the budget refuses ends in
  /// CORBA_COMM_FAILURE with minor ENOBUFS.
  virtual TAVGIOPMessage* receive(unsigned long timeout);

  // The client's side.

  virtual CORBA::ULong request_id() { return _next_request_id++; }

  /// Empties `buffer` and writes the headers of a Request; the arguments follow.
  virtual void create_request(CORBA_MarshalOutBuffer* buffer, GIOP::RequestHeader& header);

  /// Sends, and if a response is expected registers `waiter` (null: one of the connection's own)
  /// until `receive_reply` or `cancel_request`. An id in use raises CORBA_BAD_PARAM.
  virtual void send_request(CORBA::ULong id, CORBA_MarshalOutBuffer* buffer,
                            CORBA::Boolean response_expected, unsigned long timeout,
                            TAVReplyWaiter* waiter);

  /// Whether the answer or a failure is there. An unknown id raises CORBA_OBJECT_NOT_EXIST.
  virtual CORBA::Boolean is_reply_received(CORBA::ULong id);

  /// The same after one cycle of the dispatcher that does not wait. Deep in nested waits, the
  /// cycle serves this connection alone.
  virtual CORBA::Boolean poll_reply(CORBA::ULong id);

  /// Runs the dispatcher until the answer is there; the caller releases it. With the no-callback
  /// switch, or deep in nested waits, the wait serves this connection alone. It is a TAVGIOPReply
  /// for a Request and a TAVGIOPLocateReply for a LocateRequest: any other raises
  /// CORBA_INV_OBJREF. A time-out raises CORBA_NO_RESPONSE, and in mid-message closes the
  /// connection. The waiter is gone on every way out.
  virtual TAVGIOPMessage* receive_reply(CORBA::ULong id, unsigned long timeout);

  /// `send_request`, then `receive_reply`.
  virtual TAVGIOPMessage* invoke(CORBA::ULong id, CORBA_MarshalOutBuffer* buffer,
                                 unsigned long timeout);
  TAVGIOPMessage* invoke(CORBA::ULong id, CORBA_MarshalOutBuffer* buffer,
                         unsigned long send_timeout, unsigned long receive_timeout);

  /// Forgets the waiter, if there is one, and tells the peer.
  virtual void cancel_request(CORBA::ULong id, unsigned long timeout);

  /// Asks the peer for the object: GIOP::OBJECT_HERE, or GIOP::OBJECT_FORWARD with `ior` replaced.
  /// An unknown object raises CORBA_OBJECT_NOT_EXIST. Runs the dispatcher.
  virtual CORBA::ULong locate(IOP::IOR& ior, unsigned long timeout);

  /// Gives the waiter of `id`, if there is one, a reference to `message`.
  virtual void queue_reply(CORBA::ULong id, TAVGIOPMessage* message);

  /// Fails every request that is still waiting.
  virtual void set_excep(const CORBA_Exception& failure);

  /// The request id of a Reply or LocateReply. CloseConnection raises CORBA_TRANSIENT, any other
  /// message CORBA_INV_OBJREF.
  static CORBA::ULong get_req_num(TAVGIOPMessage* message);

  // The server's side. The caller appends the body to a created buffer, sends and releases it.

  virtual CORBA_MarshalOutBuffer* create_reply(const GIOP::RequestHeader& request,
                                               const GIOP::ReplyHeader& reply);
  virtual CORBA_MarshalOutBuffer* create_locate_reply(const GIOP::LocateRequestHeader& request,
                                                      const GIOP::LocateReplyHeader& reply);
  virtual void send_reply(const GIOP::RequestHeader& request, const GIOP::ReplyHeader& reply,
                          CORBA_MarshalOutBuffer* buffer, unsigned long timeout);
  virtual void send_locate_reply(const GIOP::LocateRequestHeader& request,
                                 const GIOP::LocateReplyHeader& reply,
                                 CORBA_MarshalOutBuffer* buffer, unsigned long timeout);

  /// Sends a MessageError.
  virtual void send_error(unsigned long timeout);

  /// Sends a CloseConnection, and raises nothing when that fails.
  virtual void send_close(unsigned long timeout);

 private:
  friend class TAVGIOPConnFactory;
  friend class tav::ArrivalClock;
  friend class tav::OutputBound;
  friend class tav::OwnDispatcher;

  static CORBA_MarshalOutBuffer* begin_message(GIOP::MsgType type);
  void post(CORBA_MarshalOutBuffer* buffer);
  void write_reading(const char* bytes, unsigned long& length, unsigned long timeout);
  void take_arrived();
  void cut_off();
  void lose_output();
  void follow_queue();
  void follow_hold();
  /// Whether input is to be held: while the queue is full, or while the queues of the process are
  /// past their bound.
  bool must_hold_input() const {
    return _output.size() > kMostQueued || (_serving && tav::OutputBound::holds_input());
  }
  /// Whether a message that has come whole waits before it is served: only for the queues of the
  /// process past their bound, never for this connection's own, so that a peer that never reads
  /// holds no share of the budget for ever.
  bool must_hold_message() const { return _serving && tav::OutputBound::holds_input(); }
  TAVGIOPMessage* take_held_message();
  TAVGIOPMessage* hand_over(TAV_var<TAVGIOPMessage>& message);
  void follow_input();
  void watch(dpDispatcher* dispatcher, dpIOHandler* handler);
  void announce_pending();
  void watch_arrival();
  void await_budget();
  void budget_ready() override;
  void budget_refused() override;
  void give_up_arrival(int error);
  /// Whether the peer of a body that waits for the budget has sent more of it than the reader has
  /// taken: bytes wait in the socket, or the stage holds the rest of it. One that has not is as
  /// silent as a message that stalls.
  bool has_more_than_taken() const {
    return _reader.has_rest_staged() || _transport->unread() != 0;
  }
  /// Whether input is held only while the replies of every connection together pass their bound:
  /// not this peer's doing, unlike a queue of its own that it leaves unread.
  bool input_held_for_others() const { return _input_held && _output.size() <= kMostQueued; }
  void refuse_reply(CORBA::ULong id);
  void abandon(const CORBA_Exception& failure);
  [[noreturn]] void time_out();
  void take_input(bool may_wait);
  void deliver(TAVGIOPMessage& message);
  /// `is_reply_received` without the virtual call, for the loops that wait.
  bool is_answered(CORBA::ULong id) const;
  unsigned long send_within(TAVReplyWaiter& waiter, CORBA_MarshalOutBuffer* buffer,
                            unsigned long timeout);
  bool must_wait(dpDispatcher& dispatcher, CORBA::ULong id);
  void await_reply(tav::NestedWait& wait, CORBA::ULong id, unsigned long timeout);
  void forget_waiter(CORBA::ULong id);
  static void dispose(TAVReplyWaiter* waiter);

  CORBA::ULong _users = 1;
  TAVGIOPConnFactory* _fac;
  TAV_var<TAVConnection> _transport;
  tav::MessageReader _reader;
  timeval _last_used{};
  TAVDictionary<TAVUniqueId, TAVReplyWaiter*> _waiters;
  CORBA::ULong _next_request_id = 0;

  // Null while not linked.
  dpDispatcher* _dispatcher = nullptr;
  int _linked_fd = -1;
  // Who reads when input comes, and whether it is kept from reading between messages: while the
  // queue is full, or while the queues of the process are past their bound (tav::OutputBound). It
  // also reads nothing while the body under way waits for the budget, which owns that wait.
  dpIOHandler* _input_handler = nullptr;
  bool _input_held = false;
  // Whether the input is to be held once the message under way has come, and whether the
  // dispatcher reads nothing of it now.
  bool _hold_due = false;
  bool _input_paused = false;
  // Whether the connection serves requests, whose input the process holds past the bound.
  bool _serving = false;
  // Whether the clock of arrivals has the connection in view.
  bool _arrival_watched = false;

  // A message that came whole while the queues of the process were past their bound, which waits
  // until they fit again, or until the connection ends.
  TAV_var<TAVGIOPMessage> _held_message;

  // Last, since only a peer that is slow to read makes it hold anything: what every call touches
  // then shares fewer cache lines.
  tav::OutputQueue _output{*this};
};
