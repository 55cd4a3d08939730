#include "orblib/tav/src/locator/profiles.h"

#include "orblib/tav/src/containers/var.h"
#include "orblib/tav/src/iop/object_id.h"
#include "orblib/tav/src/iop/util.h"

namespace {

void set_key(IOP::IOR& ior, const CORBA_OctetSequence& key) {
  IIOP::ProfileBody body;
  TAVUtil::convert(ior, body);
  body.object_key = key;
  TAVUtil::replace(ior, body);
}

/// The profile's data as this process would have written it, as far as it can be read.
CORBA_OctetSequence in_own_encoding(const IOP::TaggedProfile& profile) {
  const bool has_body = profile.tag == IOP::TAG_INTERNET_IOP || profile.tag == IOP::TAG_SSL_IOP ||
                        profile.tag == IOP::TAG_MRVN_LOCATOR;
  if (!has_body) return profile.profile_data;
  try {
    IIOP::ProfileBody body = IIOP::body_of(profile);
    if (const TAV_var<TAVObjectId> id = TAVObjectId::convert(body.object_key)) {
      body.object_key = *CORBA_OctetSequence_var(id->convert());
    }
    return IIOP::make_profile(body).profile_data;
  } catch (const CORBA_INV_OBJREF&) {
    return profile.profile_data;
  }
}

}  // namespace

void change_object_key(IOP::IOR& ior, const CORBA_OctetSequence& key) {
  try {
    set_key(ior, key);
  } catch (const CORBA_Exception&) {
    // There is no key to change.
  }
}

void _replaceKey(const IOP::IOR& from, IOP::IOR& to) {
  CORBA_OctetSequence key;
  TAVUtil::object_key(from, IOP::TAG_INTERNET_IOP, key);
  set_key(to, key);
}

int compare(const IOP::TaggedProfileSequence& a, const IOP::TaggedProfileSequence& b) {
  if (a.length() != b.length()) return static_cast<int>(a.length() - b.length());
  for (CORBA::ULong i = 0; i < a.length(); ++i) {
    if (a[i].tag != b[i].tag) return static_cast<int>(a[i].tag - b[i].tag);
    if (const long order = compare(in_own_encoding(a[i]), in_own_encoding(b[i]))) {
      return static_cast<int>(order);
    }
  }
  return 0;
}

bool tav::same_reference(const IOP::IOR& a, const IOP::IOR& b) {
  return ::compare(a.type_id, b.type_id) == 0 && ::compare(a.profiles, b.profiles) == 0;
}
