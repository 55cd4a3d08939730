#include "orblib/tav/src/adapter/giop_server.h"

#include "orblib/CORBA/src/cdr/encapsulation.h"
#include "orblib/base/src/process/scope.h"
#include "orblib/tav/src/adapter/adapter.h"
#include "orblib/tav/src/iop/liop.h"
#include "orblib/tav/src/iop/util.h"
#include "orblib/tav/src/settings/global_table.h"

namespace {

constexpr int kNoDescriptor = -1;

IOP::TaggedProfile profile_of_this_process() {
  LIOP::ProfileBody body;
  if (char* host = TAVUtil::ip_addr(nullptr)) body.host = host;
  body.process_id = static_cast<CORBA::ULong>(TAVUtil::process_id());
  return {IOP::TAG_LOCAL_IPC_IOP, cdr::encapsulate(body)};
}

}  // namespace

unsigned short TAVGIOPServer::_req_count = 0;

TAVGIOPServer::TAVGIOPServer(TAVAdapter* adapter, TAVGIOPConn* conn, unsigned char own_buffer)
    : _adapter(adapter),
      _connection(TAVGIOPConn::_duplicate(conn)),
      _own_buffer(own_buffer ? new CORBA_MarshalOutBuffer : nullptr),
      _settings(TAVGlobalTable::instance()) {
  if (TAVServerInterceptorFactory* factory = TAVServerInterceptorFactory::_instance) {
    _interceptor = factory->create(conn->fd(), *IOP::TaggedProfile_var(conn->profile(nullptr)));
  }
}

TAVGIOPServer::TAVGIOPServer() : _settings(TAVGlobalTable::instance()) {
  if (TAVServerInterceptorFactory* factory = TAVServerInterceptorFactory::_instance) {
    _interceptor = factory->create(kNoDescriptor, profile_of_this_process());
  }
}

TAVGIOPServer::~TAVGIOPServer() {
  const extension::Policy policy = _adapter ? _adapter->policy() : extension::SHARED_SERVER;
  if (policy == extension::UNSHARED_SERVER || policy == extension::SERVER_PER_METHOD) {
    TAVAdapterFactory::shutdown_all_adapters();
  }
}

TAVGIOPServer* TAVGIOPServer::local_instance() {
  if (!_localInstance) _localInstance = new TAVGIOPServer;
  return _localInstance;
}

int TAVGIOPServer::inputReady(int) {
  const auto alive = TAV_var<TAVGIOPServer>::share(this);
  const base::ScopedValue busy(_busy, _busy + 1);
  const base::ScopedValue counted(_req_count, static_cast<unsigned short>(_req_count + 1));
  try {
    if (TAV_var<TAVGIOPMessage> msg = _connection->try_receive()) {
      process_message(msg.get(), _settings);
      _connection->recycle(std::move(msg));
    }
    // A failed send that only the interceptor heard of.
    if (!_connection->is_open()) throw CORBA_COMM_FAILURE();
  } catch (const CORBA_COMM_FAILURE& cause) {
    connection_ended(cause, /*failed=*/true);
    return -1;
  } catch (const CORBA_Exception& cause) {
    connection_ended(cause, /*failed=*/false);
  }
  return 0;
}

void TAVGIOPServer::connection_ended(const CORBA_Exception& cause, bool failed) {
  // Every request further up the stack finds out again when it replies.
  if (std::exchange(_ended, true)) return;
  _adapter->exception_raised(this, cause);
  if (failed && _interceptor) _interceptor->shutdown(TAVServerInterceptor::CONNECTION_FAILED);
}

int TAVGIOPServer::process_message(TAVGIOPMessage* msg, TAVGlobalTable* settings) {
  if (msg->message_header().is_supported()) {
    switch (msg->type()) {
      case GIOP::Request: {
        auto* req = static_cast<TAVGIOPRequest*>(msg);
        return _interceptor ? request(req, settings, _interceptor.get()) : request(req, settings);
      }
      case GIOP::CancelRequest:
        return cancel(static_cast<TAVGIOPCancelRequest*>(msg));
      case GIOP::LocateRequest:
        return locate(static_cast<TAVGIOPLocateRequest*>(msg));
      case GIOP::MessageError:
        return error();
      default:
        break;
    }
  }
  _connection->send_error(0);
  return 0;
}

void TAVGIOPServer::shutdown() {
  const TAV_var<TAVGIOPServer> owners_reference = this;
  _ended = true;
  if (_interceptor) _interceptor->shutdown(TAVServerInterceptor::SERVER_SHUT_DOWN);
  _connection->send_close(0);
}
