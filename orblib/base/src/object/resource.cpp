/*
 * Counts references up and down, and deletes the object once none is left.
 */
#include "orblib/base/src/object/resource.h"

void KSResource::ref(KSResource* resource) {
  if (resource) ++resource->_references;
}

void KSResource::unref(KSResource* resource) {
  if (resource) resource->unref();
}

void KSResource::unref() {
  // A count of 0 must not wrap round, or the object would not be deleted.
  if (_references != 0) --_references;
  if (_references == 0) delete this;
}
