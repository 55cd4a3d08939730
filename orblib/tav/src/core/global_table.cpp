/*
 * Creates the process-wide settings table on first use and gives callers their own copy of its
 * principal.
 */
#include "orblib/tav/src/core/global_table.h"

#include "orblib/base/src/process/immortal.h"

TAVGlobalTable* TAVGlobalTable::instance() {
  static base::Immortal<TAVGlobalTable> table;
  return &*table;
}

CORBA_OctetSequence* TAVGlobalTable::default_principal() {
  return _principal ? new CORBA_OctetSequence(*_principal) : nullptr;
}
