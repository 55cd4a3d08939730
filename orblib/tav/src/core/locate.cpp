// From a reference to a connection with the process that serves it.

#include <algorithm>
#include <chrono>
#include <optional>

#include "orblib/CORBA/src/idl/attempts.h"
#include "orblib/tav/src/core/orb.h"
#include "orblib/tav/src/core/orb_factory.h"
#include "orblib/tav/src/giop/connection_factory.h"
#include "orblib/tav/src/iop/object_id.h"

namespace {

/// A time-out that is spent in whole seconds over several steps.
class TimeBudget {
 public:
  explicit TimeBudget(CORBA::ULong seconds) : _seconds(seconds) {}

  /// The time-out for the next step. Raises CORBA_NO_RESPONSE when nothing is left, since the step
  /// would take a time-out of 0 for none.
  CORBA::ULong left() const {
    if (_seconds == 0) return 0;
    const auto spent = (Clock::now() - _start) / std::chrono::seconds(1);
    if (spent >= _seconds) throw CORBA_NO_RESPONSE();
    return _seconds - static_cast<CORBA::ULong>(spent);
  }

 private:
  using Clock = std::chrono::steady_clock;

  CORBA::ULong _seconds;
  Clock::time_point _start = Clock::now();
};

/// A copy, since a forward replaces the reference's profiles.
template <class Predicate>
std::optional<IOP::TaggedProfile> first_profile(const IOP::IOR& ior, Predicate fits) {
  const auto* const found = std::find_if(ior.profiles.begin(), ior.profiles.end(), fits);
  if (found == ior.profiles.end()) return std::nullopt;
  return *found;
}

bool is_for_network(const IOP::TaggedProfile& profile) {
  return profile.tag != IOP::TAG_LOCAL_IPC_IOP;
}

bool is_for_local_transport(const IOP::TaggedProfile& profile) {
  if (is_for_network(profile)) return false;
  const TAVConnFactory* const transport = TAVConnFactory::instance(profile.tag);
  return transport && transport->is_local(profile);
}

TAVGIOPConn* attempt(const IOP::TaggedProfile& profile, IOP::IOR& ior, const TimeBudget& budget) {
  TAVORB* const orb = TAVORBFactory::orb_for(profile.tag);
  TAV_var<TAVGIOPConn> connection = TAVGIOPConnFactory::conn_instance(profile, budget.left());
  if (!connection || !orb) return connection.release();
  return orb->_locate(connection.get(), ior, budget.left());
}

/// Tries the local transport, then the first other profile.
TAVGIOPConn* walk_profiles(IOP::IOR& ior, const TimeBudget& budget) {
  for (const auto fits : {is_for_local_transport, is_for_network}) {
    try {
      if (const auto profile = first_profile(ior, fits)) return attempt(*profile, ior, budget);
    } catch (const CORBA_COMM_FAILURE&) {
      continue;
    }
  }
  return nullptr;
}

/// Whether only the process that issued the key can serve it, so that there is nothing to ask.
bool addresses_its_issuer(const CORBA_OctetSequence& key) {
  const TAV_var<TAVObjectId> id = TAVObjectId::convert(key);
  return id && id->type() != TAVObjectId::ID_PERSISTENT;
}

}  // namespace

TAVGIOPConn* TAVORB::locate_object(IOP::IOR& ior, CORBA::ULong timeout) {
  const TimeBudget budget(timeout);
  // A bind around this walk keeps the last attempt, for another reference that its chain may know.
  for (idl::Attempts attempts(1);;) {
    try {
      return walk_profiles(ior, budget);
    } catch (const CORBA_TRANSIENT&) {
      if (!attempts.may_retry()) throw;
    }
  }
}

TAVGIOPConn* TAVORB::_locate(TAVGIOPConn* connection, IOP::IOR& ior, CORBA::ULong timeout) {
  const TimeBudget budget(timeout);
  const CORBA::ULong tag = IOP::TaggedProfile_var(connection->profile(nullptr))->tag;
  const auto profile = first_profile(ior, [&](const auto& other) { return other.tag == tag; });
  TAVORB* const orb = TAVORBFactory::orb_for(tag);
  if (!profile || !orb) throw CORBA_INV_OBJREF();

  const CORBA_OctetSequence_var key = orb->object_key(*profile);
  try {
    if (addresses_its_issuer(*key) || connection->locate(ior, budget.left()) == GIOP::OBJECT_HERE) {
      return TAVGIOPConn::_duplicate(connection);
    }
  } catch (const CORBA_COMM_FAILURE&) {
    throw CORBA_TRANSIENT();
  }
  // Forwarded: the walk starts again, if there is time for that.
  budget.left();
  throw CORBA_TRANSIENT();
}
