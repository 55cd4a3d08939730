// The IIOP module: what a profile of the TCP transport holds.
#pragma once

#include <cstdint>

#include "orblib/tav/src/iop/iop.h"

namespace IIOP {

struct Version {
  CORBA::Octet major = 1;
  CORBA::Octet minor = 0;
};

struct ProfileBody {
  Version iiop_version;
  CORBA_String_var host;
  CORBA::UShort port = 0;
  CORBA_OctetSequence object_key;

  /// Travel only when the minor version is not 0.
  IOP::MultiComponentProfile components;
};

/// The body without the byte-order octet that begins its encapsulation.
TAVostream& operator<<(TAVostream& out, const ProfileBody& body);
TAVistream& operator>>(TAVistream& in, ProfileBody& body);

/// The IIOP profile that encapsulates `body`.
IOP::TaggedProfile make_profile(const ProfileBody& body);

/// The body of a profile, whatever its tag; its host is never null. Malformed data raises
/// CORBA_INV_OBJREF.
ProfileBody body_of(const IOP::TaggedProfile& profile);

}  // namespace IIOP

/// A host and port, as a dictionary key.
struct TAVIPAddr {
  CORBA_String_var host;
  CORBA::UShort port = 0;
};

std::uint32_t hash(const TAVIPAddr& address);
int compare(const TAVIPAddr& a, const TAVIPAddr& b);
