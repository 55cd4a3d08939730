#pragma once

#include <sys/time.h>

#include "orblib/CORBA/src/dii/request.h"

/// A request to a proxy. The class also keeps the table of all deferred requests whose answers
/// have not been collected.
class TAVRequest : public CORBA_Request {
 public:
  TAVRequest(CORBA_Object* target, const char* operation) : CORBA_Request(target, operation) {}
  TAVRequest(CORBA_Object* target, CORBA_Context* context, const char* operation,
             CORBA_NVList* arguments, CORBA_NamedValue* result, CORBA::Flags flags)
      : CORBA_Request(target, context, operation, arguments, result, flags) {}
  TAVRequest(CORBA_Object* target, CORBA_Context* context, const char* operation,
             CORBA_NVList* arguments, CORBA_NamedValue* result, CORBA_ExceptionList* exceptions,
             CORBA_ContextList* context_names, CORBA::Flags flags)
      : CORBA_Request(target, context, operation, arguments, result, exceptions, context_names,
                      flags) {}
  /// Cancels a request that still waits for its reply.
  ~TAVRequest() override;

  /// Through a proxy bound to a servant of this process, the call runs at once.
  CORBA::Status send_deferred() override;
  /// After CORBA_TRANSIENT it sends the request again, as `_invoke` does.
  CORBA::Status get_response() override;
  /// Runs one cycle of the dispatcher.
  CORBA::Boolean poll_response() override;

  /// As CORBA_ORB's. Their cycles of the dispatcher are waits of the kind that `serve_replies`
  /// runs.
  static CORBA::Boolean poll_next_response();
  static CORBA::Boolean get_next_response(CORBA_Request*& request);

  /// Runs one cycle of the dispatcher that waits at most `timeout`, as a wait nested in any that
  /// are under way. Deep in nested waits, it serves only the connections of the requests that
  /// wait for their answers.
  static void serve_replies(timeval timeout);

 protected:
  enum State : CORBA::ULong {
    kIdle = 0,      ///< Not sent, or collected.
    kSent = 1,      ///< No answer has been seen.
    kAnswered = 2,  ///< The answer waits to be collected.
  };

  /// Raises CORBA_BAD_INV_ORDER for an idle request.
  State outstanding_state() const;
  /// A request is in the table unless it is idle.
  void enter(State state);

  /// Whether a sent request can be collected without waiting for a peer. Runs no handler.
  virtual bool is_ready();

 private:
  /// A deferred call: its buffer while the reply is the connection's, or else how it ended.
  struct Pending {
    CORBA_MarshalOutBuffer_var request;
    CORBA_MarshalInBuffer_var results;
    CORBA_Exception_var failure;
  };

  static CORBA_Request_var find_ready();
  template <class Wait>
  static void await_replies(Wait wait);

  Pending start();
  CORBA_MarshalInBuffer_var finish(const Pending& pending);
  void withdraw() noexcept;

  State _state = kIdle;
  Pending _pending;
};
