#include "orblib/tav/src/settings/global_table.h"

#include "orblib/base/src/process/immortal.h"
#include "orblib/tav/src/giop/message_buffers.h"

TAVGlobalTable::~TAVGlobalTable() {
  CORBA::release(cached_out_buffer);
  CORBA::release(cached_in_buffer);
}

TAVGlobalTable* TAVGlobalTable::instance() {
  static base::Immortal<TAVGlobalTable> table;
  return &*table;
}

CORBA_OctetSequence* TAVGlobalTable::default_principal() {
  return _principal ? new CORBA_OctetSequence(*_principal) : nullptr;
}
