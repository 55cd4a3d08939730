// The members of TAVUtil that leave each profile to the ORB of its tag.
#include <algorithm>

#include "orblib/tav/src/core/orb.h"
#include "orblib/tav/src/core/orb_factory.h"
#include "orblib/tav/src/iop/util.h"

namespace {

// Raises CORBA_INV_OBJREF for a tag that no ORB serves.
TAVORB& orb_of(const IOP::TaggedProfile& profile) {
  TAVORB* orb = TAVORBFactory::orb_for(profile.tag);
  if (!orb) throw CORBA_INV_OBJREF();
  return *orb;
}

bool is_served(const IOP::TaggedProfile& profile) { return TAVORBFactory::orb_for(profile.tag); }

auto has_tag(CORBA::ULong tag) {
  return [tag](const IOP::TaggedProfile& profile) { return profile.tag == tag; };
}

// Only the first match counts: if its tag has no ORB, this raises instead of trying a later
// profile.
template <class Test>
CORBA_OctetSequence_var key_of_first(const IOP::IOR& ior, Test test) {
  const auto* profile = std::find_if(ior.profiles.begin(), ior.profiles.end(), test);
  if (profile == ior.profiles.end()) throw CORBA_INV_OBJREF();
  return orb_of(*profile).object_key(*profile);
}

}  // namespace

void TAVUtil::object_key(const IOP::IOR& ior, CORBA::ULong tag, CORBA_OctetSequence& key) {
  key = *key_of_first(ior, has_tag(tag));
}

void TAVUtil::object_key(const IOP::IOR& ior, CORBA_OctetSequence& key) {
  key = *key_of_first(ior, is_served);
}

void TAVUtil::replace_key(IOP::IOR& ior, const CORBA_OctetSequence& key) {
  for (IOP::TaggedProfile& profile : ior.profiles) {
    // A profile whose tag no ORB serves keeps its old key, since only that ORB can rewrite it.
    if (TAVORB* orb = TAVORBFactory::orb_for(profile.tag)) {
      profile = orb->replace_profile_key(profile, key);
    }
  }
}

void TAVUtil::merge_profiles(IOP::IOR& target, const IOP::IOR& source, CORBA::Boolean overwrite,
                             CORBA::Boolean append) {
  // Works on a copy and assigns `target` last, so `source` may be the same IOR.
  IOP::TaggedProfileSequence own = target.profiles;
  IOP::TaggedProfileSequence merged;
  for (const IOP::TaggedProfile& profile : source.profiles) {
    // Unserved profiles are dropped from the source only; the target's own stay.
    if (!is_served(profile)) continue;
    // Searched afresh each time, since `append` may have grown `own`. With target tags 1, 2 and
    // source tags 2, 3, all served, overwriting replaces 2 in place; 3 then goes last when
    // appending (1, 2, 3) and first otherwise (3, 1, 2). Without overwriting, both source profiles
    // are added beside the target's.
    auto* same = overwrite ? std::find_if(own.begin(), own.end(), has_tag(profile.tag)) : own.end();
    if (same != own.end()) {
      *same = profile;
    } else {
      (append ? own : merged).append(profile);
    }
  }
  for (const IOP::TaggedProfile& profile : own) merged.append(profile);
  target.profiles = std::move(merged);
}

void TAVUtil::pretty_print(TAVostream& out, const IOP::TaggedProfile& profile) {
  orb_of(profile).pretty_print(out, profile);
}
