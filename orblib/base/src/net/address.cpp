#include "orblib/base/src/net/address.h"

#include <arpa/inet.h>
#include <sys/socket.h>

#include <cstdio>
#include <iostream>
#include <optional>

#include "orblib/base/src/process/host.h"
#include "orblib/base/src/process/immortal.h"
#include "orblib/base/src/streams/istream.h"
#include "orblib/base/src/streams/ostream.h"

namespace {

std::optional<std::string> read_own_name() {
  std::optional<std::string> name = base::own_host_name();
  if (!name) std::perror("DSAddr::DSAddr: gethostname ");
  return name;
}

std::optional<std::uint32_t> look_up_own_address(const std::string& name) {
  if (const hostent* entry = base::find_host(name.c_str())) return base::first_address(*entry);
  base::tell_no_address(name);
  return std::nullopt;
}

std::uint32_t cached_own_address() {
  static std::optional<std::uint32_t> cached;
  const std::uint32_t loopback = htonl(INADDR_LOOPBACK);
  if (!cached) {
    if (const auto name = read_own_name()) cached = look_up_own_address(*name).value_or(loopback);
  }
  return cached.value_or(loopback);
}

}  // namespace

void base::tell_no_address(std::string_view name) {
  std::cout << "DSAddr::DSAddr: Unable to get internet address for '" << name << "'\n"
            << std::flush;
}

const KSTypeInfo& DSAddr::class_info = *desc();
const KSTypeInfo* DSAddr::desc() { return base::describe<DSAddr, DSResource>("DSAddr"); }

DSAddr::DSAddr(int port) : DSAddr(port, cached_own_address()) {}

DSAddr::DSAddr(int port, const char* host)
    : DSAddr(port, base::resolve_host(host).value_or(INADDR_NONE)) {}

DSAddr::DSAddr(const sockaddr_in* endpoint)
    : DSAddr(ntohs(endpoint->sin_port), endpoint->sin_addr.s_addr) {}

DSAddr::DSAddr(KSistream& in) : DSResource(in) {
  in.get(reinterpret_cast<char*>(&_address), sizeof _address) >> _port;
}

void DSAddr::write(KSostream& out) const {
  out.put(reinterpret_cast<const char*>(&_address), sizeof _address) << _port;
}

sockaddr_in DSAddr::socket_address() const {
  sockaddr_in endpoint{};
  endpoint.sin_family = AF_INET;
  endpoint.sin_port = htons(static_cast<std::uint16_t>(_port));
  endpoint.sin_addr.s_addr = _address;
  return endpoint;
}

const char* DSAddr::ntoa() const { return ::inet_ntoa(in_addr{_address}); }

const char* DSAddr::hostName() const {
  if (_address == 0) return nullptr;
  const std::optional<std::string> name = base::host_name_of(_address);
  if (!name) return ntoa();
  // Made at its full size, so that earlier results are overwritten but never left dangling.
  static const base::Immortal<std::string> last(base::kMaxHostName, '\0');
  return last->assign(*name).c_str();
}

int DSAddr::isLocal() const {
  const std::optional<std::string> name = read_own_name();
  return name && look_up_own_address(*name) == _address;
}

int DSAddr::isMulticast() const { return IN_MULTICAST(ntohl(_address)); }

int DSAddr::isPeerLocal(int fd) {
  sockaddr_in peer{};
  socklen_t size = sizeof peer;
  if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) < 0) return 0;
  return peer.sin_family == AF_INET && DSAddr(&peer).isLocal();
}

void DSAddr::prettyPrint(KSostream& out) const {
  out << "\nClassName: DSAddr\n";
  if (_address != 0) out << "Hostname:" << hostName() << "\n";
  out << "Internet Addr: " << ntoa() << "\n";
  out << "Port Number: " << _port << "\n";
}

unsigned int DSAddr::hash() const { return ntohl(_address) ^ static_cast<unsigned int>(_port); }

std::size_t DSAddr::fingerprint() const {
  return base::fold(_address, static_cast<unsigned int>(_port));
}

int DSAddr::compare(const KSObject& other) const {
  const auto* endpoint = base::object_cast<DSAddr>(&other);
  if (!endpoint) return base::kOtherClass;
  const int order = base::difference(ntohl(_address), ntohl(endpoint->_address));
  return order != 0 ? order : base::difference(_port, endpoint->_port);
}
