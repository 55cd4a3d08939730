#pragma once

#include <sys/time.h>

#include "orblib/CORBA/src/exceptions/exception.h"
#include "orblib/dispatch/src/io_handler.h"
#include "orblib/tav/src/containers/var.h"
#include "orblib/tav/src/giop/message.h"

class dpDispatcher;

/// The record of one request that awaits its answer on a GIOP connection.
class TAVReplyWaiter {
 public:
  enum State : CORBA::ULong { WAITING = 1, REPLY_RECEIVED = 3, EXCEPTION = 4 };

  /// The connection deletes an `owned` waiter; any other must outlive its registration.
  explicit TAVReplyWaiter(CORBA::ULong id = 0, CORBA::Boolean owned = false)
      : request_id(id), owned(owned) {}
  TAVReplyWaiter(const TAVReplyWaiter&) = delete;
  TAVReplyWaiter& operator=(const TAVReplyWaiter&) = delete;

  CORBA::ULong request_id;
  TAV_var<TAVGIOPMessage> reply;
  CORBA_Exception_var exception;
  State state = WAITING;
  CORBA::Boolean owned;

  /// The type of message that answers the request.
  GIOP::MsgType answer_type = GIOP::Reply;
};

/// Notes that its timer has expired, and stops the timer when it is destroyed earlier.
class TAVTimer : public dpIOHandler {
 public:
  explicit TAVTimer(dpDispatcher* dispatcher) : _dispatcher(dispatcher) {}
  ~TAVTimer() override;

  void start(unsigned long seconds);
  /// Starts it for `after`, to the microsecond.
  void start(timeval after);
  bool expired() const { return _expired; }

  void timerExpired(long, long) override { _expired = true; }

 private:
  bool _expired = false;
  dpDispatcher* _dispatcher;
};
