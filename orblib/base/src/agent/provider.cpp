#include "orblib/base/src/agent/provider.h"

#include "orblib/base/src/agent/fields.h"

const KSTypeInfo& DSProvider::class_info = *desc();
const KSTypeInfo* DSProvider::desc() {
  return base::describe<DSProvider, DSResource>("DSProvider");
}

DSProvider::DSProvider(const DSName& service, const DSAddr& own_address, DSProvProtocol spoken,
                       int adminPort)
    : name(service),
      address(own_address),
      client_address(0),
      agent_address(0),
      protocol(spoken),
      admin_port(adminPort) {}

DSProvider::DSProvider(KSistream& in)
    : DSResource(in),
      name(in),
      address(in),
      client_address(in),
      agent_address(in),
      protocol(base::read_word<DSProvProtocol>(in)),
      admin_port(base::read_word<int>(in)) {}

void DSProvider::write(KSostream& out) const {
  out << name << address << client_address << agent_address << protocol << admin_port;
}

void DSProvider::prettyPrint(KSostream& out) const {
  out << "\nClassName: DSProvider\n" << name << address;
  client_address.prettyPrint(out << "Client Addr:");
  agent_address.prettyPrint(out << "Agent Addr:");
  out << "Protocol Type:" << protocol << ", Admin Port:" << admin_port << endl;
}

unsigned int DSProvider::hash() const { return name.hash() ^ address.hash() ^ protocol; }

std::size_t DSProvider::fingerprint() const {
  // Providers of one name at one address differ by their resource.
  const std::size_t resource = name.resource ? name.resource->fingerprint() : 0;
  return base::fold(base::fold(base::fold(name.fingerprint(), resource), address.fingerprint()),
                    protocol);
}

int DSProvider::compare(const KSObject& other) const {
  const auto* that = base::object_cast<DSProvider>(&other);
  if (!that) return base::kOtherClass;
  if (const int order = name.compare(that->name)) return order;
  if (const int order = base::compare_optional(name.resource, that->name.resource, -1)) {
    return order;
  }
  if (const int order = address.compare(that->address)) return order;
  return base::difference(protocol, that->protocol);
}
