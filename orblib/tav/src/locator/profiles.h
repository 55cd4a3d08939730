// What the locator does to the profiles of a reference.
#pragma once

#include "orblib/tav/src/iop/iop.h"

/// Puts `key` into the reference's IIOP profile. One without a readable profile stays as it is.
void change_object_key(IOP::IOR& ior, const CORBA_OctetSequence& key);

/// Puts the key of one IIOP profile into another. Raises CORBA_INV_OBJREF when either is missing.
void _replaceKey(const IOP::IOR& from, IOP::IOR& to);

/// 0 when both hold the same profiles in the same order, in whichever byte order they were written.
int compare(const IOP::TaggedProfileSequence& a, const IOP::TaggedProfileSequence& b);

namespace tav {

/// Whether both have the same type id, and profiles that compare equal.
bool same_reference(const IOP::IOR& a, const IOP::IOR& b);

}  // namespace tav
