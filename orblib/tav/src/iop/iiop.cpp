// IIOP profile bodies, alone and inside an IOR.
#include "orblib/tav/src/iop/iiop.h"

#include <algorithm>
#include <memory>

#include "orblib/CORBA/src/cdr/encapsulation.h"
#include "orblib/tav/src/iop/util.h"

namespace {

bool is_iiop(const IOP::TaggedProfile& profile) { return profile.tag == IOP::TAG_INTERNET_IOP; }

bool has_iiop_body(const IOP::TaggedProfile& profile) {
  return is_iiop(profile) || profile.tag == IOP::TAG_SSL_IOP;
}

/// The first profile that passes the test, or null.
template <class Reference, class Test>
auto* first_profile(Reference& ior, Test test) {
  auto* found = std::find_if(ior.profiles.begin(), ior.profiles.end(), test);
  return found == ior.profiles.end() ? nullptr : found;
}

}  // namespace

namespace IIOP {

TAVostream& operator<<(TAVostream& out, const ProfileBody& body) {
  out << body.iiop_version.major << body.iiop_version.minor;
  out << body.host << body.port << body.object_key;
  return body.iiop_version.minor == 0 ? out : out << body.components;
}

TAVistream& operator>>(TAVistream& in, ProfileBody& body) {
  in >> body.iiop_version.major >> body.iiop_version.minor >> body.host;
  if (!body.host.in()) body.host = "";
  in >> body.port >> body.object_key;
  body.components.length(0);
  return body.iiop_version.minor == 0 ? in : in >> body.components;
}

IOP::TaggedProfile make_profile(const ProfileBody& body) {
  return {IOP::TAG_INTERNET_IOP, cdr::encapsulate(body)};
}

ProfileBody body_of(const IOP::TaggedProfile& profile) {
  ProfileBody body;
  TAVUtil::convert(profile.profile_data, body);
  return body;
}

}  // namespace IIOP

std::uint32_t hash(const TAVIPAddr& address) { return hash(address.host) ^ address.port; }

int compare(const TAVIPAddr& a, const TAVIPAddr& b) {
  const int hosts = compare(a.host, b.host);
  return hosts != 0 ? hosts : a.port - b.port;
}

void TAVUtil::convert(const CORBA_OctetSequence& data, IIOP::ProfileBody& body) {
  try {
    cdr::EncapsulationReader in(data);
    in >> body;
  } catch (const CORBA_MARSHAL&) {
    throw CORBA_INV_OBJREF();
  }
}

void TAVUtil::convert(const CORBA_OctetSequence& data, TAVIPAddr& address) {
  IIOP::ProfileBody body;
  convert(data, body);
  address = {std::move(body.host), body.port};
}

void TAVUtil::convert(const IOP::IOR& ior, IIOP::ProfileBody& body) {
  const IOP::TaggedProfile* profile = first_profile(ior, has_iiop_body);
  if (!profile) throw CORBA_INV_OBJREF();
  convert(profile->profile_data, body);
}

void TAVUtil::replace(IOP::IOR& ior, const IIOP::ProfileBody& body) {
  if (IOP::TaggedProfile* profile = first_profile(ior, has_iiop_body)) {
    profile->profile_data = cdr::encapsulate(body);
  } else {
    ior.profiles.append(IIOP::make_profile(body));
  }
}

CORBA::Boolean TAVUtil::is_same_addr(const IOP::IOR& a, const IOP::IOR& b) {
  const IOP::TaggedProfile* of_a = first_profile(a, is_iiop);
  const IOP::TaggedProfile* of_b = first_profile(b, is_iiop);
  if (!of_a || !of_b) return false;
  TAVIPAddr address_a;
  TAVIPAddr address_b;
  convert(of_a->profile_data, address_a);
  convert(of_b->profile_data, address_b);
  return compare(address_a, address_b) == 0;
}

IOP::IOR* TAVUtil::make_iiop_ior(const CORBA_OctetSequence& key, const char* repid,
                                 const char* host, unsigned long port) {
  IIOP::ProfileBody body;
  if (host) body.host = host;
  body.port = static_cast<CORBA::UShort>(port);
  body.object_key = key;

  auto ior = std::make_unique<IOP::IOR>();
  if (repid) ior->type_id = repid;
  ior->profiles.append(IIOP::make_profile(body));
  return ior.release();
}
