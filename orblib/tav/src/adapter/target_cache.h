#pragma once

#include "orblib/CORBA/src/basic/octet_sequence.h"

class CORBA_Object;

/// The last object key resolved on one connection, so that a run of requests for one object
/// decodes the key once.
struct TargetCache {
  CORBA_OctetSequence key;
  /// Not counted: it is only used while the adapter's flush count is still the one below.
  CORBA_Object* target = nullptr;
  unsigned long flush_count = 0;
};
