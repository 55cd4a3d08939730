/*
 * Hashes and orders wrappers by the handler's address alone, so a temporary wrapper finds the
 * stored one for the same handler.
 */
#include "orblib/base/src/agent/trigger_handler.h"

#include <functional>

#include "orblib/base/src/collections/probe_table.h"

const KSTypeInfo& DSTrigWrapper::class_info = *desc();
const KSTypeInfo* DSTrigWrapper::desc() {
  return base::describe<DSTrigWrapper, DSResource>("DSTrigWrapper");
}

unsigned int DSTrigWrapper::hash() const { return base::hash_address(_handler); }

int DSTrigWrapper::compare(const KSObject& other) const {
  const auto* that = base::object_cast<DSTrigWrapper>(&other);
  if (!that) return base::kOtherClass;
  if (_handler == that->_handler) return 0;
  // `std::less` orders unrelated pointers consistently, which plain `<` does not promise.
  return std::less{}(_handler, that->_handler) ? -1 : 1;
}
