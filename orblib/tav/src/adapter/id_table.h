#pragma once

#include "orblib/tav/src/containers/dictionary.h"
#include "orblib/tav/src/containers/var.h"
#include "orblib/tav/src/iop/object_id.h"

namespace tav {

/// An object id as a key that its table keeps alive.
class IdKey {
 public:
  IdKey(TAVObjectId& id) : _id(TAV_var<TAVObjectId>::share(&id)) {}

  TAVObjectId& id() const { return *_id; }

  friend std::uint32_t hash(const IdKey& key) { return ::hash(*key._id); }
  friend int compare(const IdKey& a, const IdKey& b) { return ::compare(*a._id, *b._id); }

 private:
  TAV_var<TAVObjectId> _id;
};

template <class Value>
using IdTable = TAVDictionary<IdKey, Value>;

}  // namespace tav
