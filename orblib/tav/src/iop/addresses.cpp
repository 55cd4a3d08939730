// Host names, dotted addresses and socket addresses.
#include <arpa/inet.h>
#include <sys/socket.h>

#include <string>

#include "orblib/base/src/process/assertion.h"
#include "orblib/base/src/process/host.h"
#include "orblib/base/src/process/immortal.h"
#include "orblib/tav/src/iop/util.h"

namespace {

constexpr char kLoopback[] = "127.0.0.1";

char* dotted(in_addr address) { return CORBA::string_dup(::inet_ntoa(address)); }

/// Null when this host's name does not resolve.
const char* own_address() {
  static const base::Immortal<CORBA_String_var> address(TAVUtil::ip_addr(TAVUtil::host_name()));
  return *address;
}

bool is_own_address(const char* quad) {
  return quad && (idl::compare_strings(quad, kLoopback) == 0 ||
                  idl::compare_strings(quad, own_address()) == 0);
}

}  // namespace

const char* TAVUtil::host_name() {
  static const base::Immortal<std::string> name(base::own_host_name().value_or(""));
  return name->c_str();
}

hostent* TAVUtil::gethostbyname(const char* name) { return base::find_host(name); }

char* TAVUtil::ip_addr(const char* host) {
  if (!host) return CORBA::string_dup(own_address());
  if (*host == '\0') return nullptr;
  if (::inet_addr(host) != INADDR_NONE) return CORBA::string_dup(host);
  const hostent* entry = gethostbyname(host);
  return entry ? dotted({base::first_address(*entry)}) : nullptr;
}

const char* TAVUtil::reachable_address() { return own_address() ? own_address() : kLoopback; }

bool TAVUtil::is_this_host(const char* host) {
  return is_own_address(CORBA_String_var(ip_addr(host)));
}

void TAVUtil::convert(const char* host, unsigned short port, sockaddr_in& address) {
  address = {};
  address.sin_port = htons(port);
  if (!host || *host == '\0') return;
  const CORBA_String_var quad = ip_addr(host);
  if (!quad.in()) throw CORBA_COMM_FAILURE();
  address.sin_addr.s_addr = ::inet_addr(is_own_address(quad) ? kLoopback : quad.in());
}

char* TAVUtil::convert(const sockaddr_in& address, unsigned short& port) {
  port = ntohs(address.sin_port);
  return dotted(address.sin_addr);
}

char* TAVUtil::peer_addr(int fd, unsigned short& port) {
  TAV_ASSERT(fd >= 0);
  sockaddr_in peer{};
  socklen_t size = sizeof peer;
  if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) < 0) return nullptr;
  return convert(peer, port);
}
