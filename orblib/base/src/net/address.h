#pragma once

#include <netinet/in.h>

#include <string_view>

#include "orblib/base/src/object/ds_resource.h"

/// A serialisable IPv4 endpoint. The address is in network byte order, the port a plain number.
class DSAddr : public DSResource {
 public:
  static const KSTypeInfo& class_info;
  static const KSTypeInfo* desc();
  static KSTransObject* readFrom(KSistream& in) { return new DSAddr(in); }
  const KSTypeInfo* classInfo() const override { return desc(); }

  /// This host, which is looked up once in the life of the process. A host whose own name does not
  /// resolve says so on standard output and goes by the loopback address.
  explicit DSAddr(int port);
  /// A dotted quad or a host name; 255.255.255.255 when it is neither.
  DSAddr(int port, const char* host);
  DSAddr(int port, unsigned int address) : _address(address), _port(port) {}
  explicit DSAddr(const sockaddr_in* endpoint);
  explicit DSAddr(KSistream& in);

  unsigned int address() const { return _address; }
  void address(unsigned int address) { _address = address; }
  int port() const { return _port; }
  void port(int port) { _port = port; }
  sockaddr_in socket_address() const;

  /// The dotted quad. Like the result of `hostName`, it lasts until the next call of either.
  const char* ntoa() const;
  /// The name from a reverse look-up, or else the dotted quad; null for the address 0.
  const char* hostName() const;

  /// Whether this is the first address of this host's name, which is looked up anew.
  int isLocal() const;
  int isMulticast() const;
  /// `isLocal` of a socket's peer; 0 when it has none.
  static int isPeerLocal(int fd);

  void write(KSostream& out) const override;
  void prettyPrint(KSostream& out) const override;
  unsigned int hash() const override;
  std::size_t fingerprint() const override;
  /// By the wrapped difference of the addresses, which is not their numeric order; then by port.
  int compare(const KSObject& other) const override;

 private:
  unsigned int _address = 0;
  int _port = 0;
};

namespace base {

/// Says on standard output, flushed at once, that a host name has no address.
void tell_no_address(std::string_view name);

}  // namespace base
