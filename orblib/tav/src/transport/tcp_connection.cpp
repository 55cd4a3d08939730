// A TCP connection's life, its profile, and its accepting side.
#include "orblib/tav/src/transport/tcp_connection.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "orblib/CORBA/src/exceptions/system_exceptions.h"
#include "orblib/base/src/process/assertion.h"
#include "orblib/tav/src/containers/var.h"
#include "orblib/tav/src/iop/util.h"
#include "orblib/tav/src/settings/global_table.h"
#include "orblib/tav/src/transport/socket.h"

namespace {

constexpr int kBacklog = 1024;

int ignore_broken_pipes() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  return ::sigaction(SIGPIPE, &ignore, nullptr);
}

sockaddr_in listening_address(const IIOP::ProfileBody& body) {
  const char* host = body.host;
  sockaddr_in address{};
  TAVUtil::convert(TAVUtil::is_this_host(host) ? nullptr : host, body.port, address);
  address.sin_family = AF_INET;
  return address;
}

CORBA::UShort bound_port(int fd) {
  sockaddr_in address{};
  socklen_t size = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  return ntohs(address.sin_port);
}

/// The value of a process-wide property; empty when it is absent.
std::string setting(const char* key) {
  const CORBA_String_var value = TAVGlobalTable::instance()->property_value(key);
  return value.in() ? value.in() : "";
}

}  // namespace

TAVTCPConn::TAVTCPConn() : TAVConnection(IOP::TAG_INTERNET_IOP) {
  [[maybe_unused]] static const int once = ignore_broken_pipes();
}

TAVTCPConn::~TAVTCPConn() { TAVTCPConn::close(); }

void TAVTCPConn::close() {
  TAVTCPConnFactory::init()->destroy(this);
  TAVConnection::close();
  _state = CLOSED;
}

void TAVTCPConn::adopt(base::Descriptor socket) {
  const base::Descriptor previous(std::exchange(_fd, socket.release()));
  _blocking = _fd == -1 || (::fcntl(_fd, F_GETFL) & O_NONBLOCK) == 0;
}

void TAVTCPConn::set_profile(const IOP::TaggedProfile& profile) {
  _profile = profile;
  if (profile.tag != IOP::TAG_INTERNET_IOP) throw CORBA_INTERNAL();
  TAVUtil::convert(profile.profile_data, _body);
}

IOP::TaggedProfile* TAVTCPConn::profile(CORBA_OctetSequence* key) {
  if (!key) return new IOP::TaggedProfile(_profile);
  IIOP::ProfileBody body = _body;
  if (const std::string port = setting("OAproxyPort"); !port.empty()) {
    body.port = static_cast<CORBA::UShort>(std::atoi(port.c_str()));
  }
  if (const std::string host = setting("OAproxyIPaddr"); !host.empty()) body.host = host.c_str();
  body.object_key = *key;
  return new IOP::TaggedProfile(IIOP::make_profile(body));
}

void TAVTCPConn::listen(const IOP::TaggedProfile& profile) {
  TAV_ASSERT(_state == INITIAL || _state == CLOSED);
  set_profile(profile);
  const sockaddr_in address = listening_address(_body);

  base::Descriptor socket = tav::open_tcp_socket();
  tav::set_socket_option(socket.get(), SOL_SOCKET, SO_REUSEADDR, 1);
  if (::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) < 0 ||
      ::listen(socket.get(), kBacklog) < 0) {
    throw CORBA_COMM_FAILURE(errno, CORBA::COMPLETED_NO);
  }
  adopt(std::move(socket));
  blocking(false);
  if (_body.port == 0) _body.port = bound_port(_fd);
  _state = LISTEN;
}

void TAVTCPConn::accept(int& fd) {
  TAV_ASSERT(_state == LISTEN);
  fd = ::accept4(_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (fd < 0) tav::raise_no_descriptor("accept: ");
  tav::set_socket_option(fd, SOL_SOCKET, SO_KEEPALIVE, 1);
}

TAVConnection* TAVTCPConn::accept() {
  TAV_var<TAVTCPConn> accepted = new TAVTCPConn;
  int fd = -1;
  accept(fd);
  accepted->attach(fd);
  return accepted.release();
}

void TAVTCPConn::attach(int fd) {
  TAV_ASSERT(_state == INITIAL || _state == CLOSED);
  adopt(base::Descriptor(fd));
  // A peer that has already reset the connection has no address, and a null host has no CDR form.
  char* peer = TAVUtil::peer_addr(fd, _body.port);
  _body.host = peer ? peer : CORBA::string_dup("");
  _profile = IIOP::make_profile(_body);
  _state = ATTACHED;
}
