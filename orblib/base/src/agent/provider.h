#pragma once

#include "orblib/base/src/agent/name.h"
#include "orblib/base/src/net/address.h"

enum DSProvProtocol : int { DS_PROTO_DEFAULT = 0 };

/// One registration of a service at an address. It is told from others by its name, the name's
/// resource, its own address and its protocol.
class DSProvider : public DSResource {
 public:
  static const KSTypeInfo& class_info;
  static const KSTypeInfo* desc();
  static KSTransObject* readFrom(KSistream& in) { return new DSProvider(in); }
  const KSTypeInfo* classInfo() const override { return desc(); }

  /// The client and agent addresses start as this host with port 0.
  DSProvider(const DSName& service, const DSAddr& own_address,
             DSProvProtocol spoken = DS_PROTO_DEFAULT, int adminPort = 0);
  explicit DSProvider(KSistream& in);

  void write(KSostream& out) const override;
  void prettyPrint(KSostream& out) const override;
  unsigned int hash() const override;
  std::size_t fingerprint() const override;
  int compare(const KSObject& other) const override;

  DSName name;
  /// Where the service is reached.
  DSAddr address;
  DSAddr client_address;
  /// In a record from an agent, the agent that holds the registration.
  DSAddr agent_address;
  DSProvProtocol protocol;
  int admin_port;
};
