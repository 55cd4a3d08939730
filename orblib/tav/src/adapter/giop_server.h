#pragma once

#include "orblib/CORBA/src/cdr/out_buffer.h"
#include "orblib/dispatch/src/io_handler.h"
#include "orblib/tav/src/adapter/target_cache.h"
#include "orblib/tav/src/containers/resource.h"
#include "orblib/tav/src/containers/var.h"
#include "orblib/tav/src/giop/connection.h"
#include "orblib/tav/src/giop/message.h"
#include "orblib/tav/src/interceptors/interceptors.h"

class TAVAdapter;
class TAVGlobalTable;

/// Answers the GIOP messages that arrive on one accepted connection. One more instance, without a
/// connection, serves the calls that this process makes to its own servants through proxies.
class TAVGIOPServer : public dpIOHandler, public TAVResource {
 public:
  /// The context of one request, which skeleton methods receive as a `void*`.
  struct PrivData {
    PrivData(TAVGIOPServer* serving, const GIOP::RequestHeader* request);

    /// Null when only the bare results are wanted.
    TAVGIOPServer* server;
    const GIOP::RequestHeader* request_header;
    GIOP::ReplyHeader reply_header;
    CORBA_MarshalOutBuffer_var reply;
    TAVClosure closure;
    bool reply_prepared = false;
    /// The reply does not travel, so it begins with the reply header.
    bool no_giop_header = false;
  };

  /// Becomes a user of `conn`. With `own_buffer`, replies are built in a buffer of the server's
  /// own instead of the process's pooled one.
  TAVGIOPServer(TAVAdapter* adapter, TAVGIOPConn* conn, unsigned char own_buffer);
  /// Under the policies that give each client its own process, shuts every adapter down.
  ~TAVGIOPServer() override;

  /// The server of calls within this process. It is never destroyed.
  static TAVGIOPServer* local_instance();

  /// Null for the local instance. Lent.
  TAVGIOPConn* connection() const { return _connection.get(); }
  /// Whether a message is being handled, perhaps further up the stack.
  bool busy() const { return _busy != 0; }
  /// The number of messages that the whole process is handling.
  static unsigned short _req_count;

  // Messages (giop_server.cpp).

  /// Handles the next message when it has arrived whole. When the connection has ended, tells the
  /// adapter, which lets go of the server.
  int inputReady(int fd) override;
  /// Answers with a MessageError what a server does not accept.
  virtual int process_message(TAVGIOPMessage* msg, TAVGlobalTable* settings);
  /// Says that the object is here, or forwards the client to its short key (locating.cpp).
  virtual int locate(TAVGIOPLocateRequest* request);
  /// Cancellations and the peer's MessageErrors are ignored.
  virtual int cancel(TAVGIOPCancelRequest*) { return 0; }
  virtual int error() { return 0; }
  /// Says goodbye to the peer and drops the reference of the server's owner.
  virtual void shutdown();

  // Requests (requests.cpp).

  /// Runs a request and answers it. -1 when the adapter's policy allows only one.
  virtual int request(TAVGIOPRequest* req, TAVGlobalTable* settings);
  virtual int request(TAVGIOPRequest* req, TAVGlobalTable* settings,
                      TAVServerInterceptor* interceptor);
  /// Runs a request on a servant of this process. `buf` holds the bare arguments; when a response
  /// is expected it afterwards holds, and still owns, the reply header and the reply's body.
  void execute_local(GIOP::RequestHeader& header, CORBA_MarshalOutBuffer* buf,
                     CORBA_Object* target);

  // Replies (replies.cpp).

  /// Begins the reply of the request with this context, and returns the buffer, which the context
  /// owns, for the results.
  static CORBA_MarshalOutBuffer* prepare_reply(CORBA_Object* target, void* context);
  /// Sends `exc` as the reply, when one is expected. Unless `notified`, the interceptor hears of it
  /// first and may put another in its place.
  void reply_exception(PrivData& context, const CORBA_Exception& exc, CORBA_Object* target,
                       TAVServerInterceptor* interceptor = nullptr, unsigned char notified = 0);
  /// Writes, without sending it, the reply that reports the exception in `env`, or with `forward`
  /// the reply that sends the client on to `target`.
  void write_exception_reply(PrivData& context, CORBA_Environment& env, CORBA_Object* target,
                             TAVServerInterceptor* interceptor, unsigned char notified,
                             unsigned char forward);

 private:
  struct Call;
  struct Whereabouts;

  TAVGIOPServer();

  void connection_ended(const CORBA_Exception& cause, bool failed);
  Whereabouts find_object(GIOP::LocateRequestHeader& header, TAVClosure& closure);

  void run(Call& call);
  void intercept_request(Call& call);
  void execute(Call& call);

  /// An empty buffer for a reply, with a reference for the caller.
  CORBA_MarshalOutBuffer* reply_buffer();
  void finish_request(PrivData& privData, CORBA_Object* target, TAVServerInterceptor* interceptor);

  static inline TAVGIOPServer* _localInstance = nullptr;

  TargetCache _target_cache;
  TAVAdapter* _adapter = nullptr;
  TAV_var<TAVGIOPConn> _connection;
  TAV_var<TAVServerInterceptor> _interceptor;
  CORBA_MarshalOutBuffer_var _own_buffer;
  unsigned _busy = 0;
  bool _ended = false;
  TAVGlobalTable* _settings;
};
