#pragma once

#include <vector>

#include "orblib/dispatch/src/io_handler.h"
#include "orblib/tav/src/adapter/adapter.h"
#include "orblib/tav/src/adapter/giop_server.h"

/// The adapter that listens for connections and gives each one a TAVGIOPServer.
class TAVSimpleAdapter : public TAVAdapter, public dpIOHandler {
 public:
  TAVSimpleAdapter(const char* name, unsigned long connection_max);
  ~TAVSimpleAdapter() override;

  /// Becomes a user of the listening connection, accepts on it from now on, and so becomes active.
  virtual void listener(TAVGIOPConn* conn);
  /// One more use of the listening connection, or null.
  virtual TAVGIOPConn* listener();
  /// Raises CORBA_BAD_INV_ORDER without a listener.
  IOP::TaggedProfile* profile(CORBA_OctetSequence* key) override;

  /// Established connections go on being served.
  void shutdown() override;

  void connection_max(unsigned long limit) override { _connection_max = limit; }
  unsigned long connection_max() override { return _connection_max; }
  unsigned long connection_count() override { return _servers.size(); }
  /// The number of messages that the whole process is handling.
  virtual unsigned long request_count() { return TAVGIOPServer::_req_count; }

  /// Closes the connection that has been silent longest. 0 when all are busy.
  virtual unsigned char detach_aged_conn();
  /// Lets go of the server.
  void exception_raised(TAVGIOPServer* server, const CORBA_Exception& exc) override;

  int inputReady(int fd) override;
  /// The timer only wakes the dispatcher.
  void timerExpired(long, long) override {}

 private:
  /// Watches the listener again when its rest is over.
  class Rest final : public dpIOHandler {
   public:
    explicit Rest(TAVSimpleAdapter& adapter) : _adapter(adapter) {}
    void timerExpired(long, long) override { _adapter.resume_accepting(); }

   private:
    TAVSimpleAdapter& _adapter;
  };

  void accept();
  void rest();
  void resume_accepting();
  TAV_var<TAVGIOPServer> forget(TAVGIOPServer& server);

  TAV_var<TAVGIOPConn> _listener;
  unsigned long _connection_max;
  std::vector<TAV_var<TAVGIOPServer>> _servers;
  Rest _rest{*this};
};
