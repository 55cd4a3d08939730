// The buffers of GIOP messages. The settings table keeps one per direction, so a process that
// handles one small message at a time allocates nothing for it.
#pragma once

#include <cstddef>

#include "orblib/CORBA/src/cdr/in_buffer.h"
#include "orblib/CORBA/src/cdr/out_buffer.h"
#include "orblib/tav/src/containers/var.h"
#include "orblib/tav/src/giop/closure.h"
#include "orblib/tav/src/iop/giop.h"

class TAVGIOPConn;
class TAVGlobalTable;

class TAVMarshalInBuffer : public CORBA_MarshalInBuffer {
 public:
  /// A buffer of `size` bytes for the caller to fill and release, whose first byte counts as
  /// `offset` for alignment. It is the table's cached one when the size is small and that is idle.
  static TAVMarshalInBuffer* create(std::size_t size, std::size_t offset, TAVGlobalTable* table);

  /// The same, but never the cached one.
  static TAVMarshalInBuffer* create_new(std::size_t size, std::size_t offset);

  /// The size of the storage, of which a reused buffer may show less.
  std::size_t capacity() const { return _capacity; }

 private:
  explicit TAVMarshalInBuffer(std::size_t size);

  std::size_t _capacity;
};

/// Also carries what a request needs between being built and being sent.
class TAVMarshalOutBuffer : public CORBA_MarshalOutBuffer {
 public:
  /// An empty buffer with room for at least `size` bytes, for the caller to release. It is the
  /// table's cached one when the size is small and that is idle.
  static TAVMarshalOutBuffer* create(std::size_t size, TAVGlobalTable* table);

  ~TAVMarshalOutBuffer() override;

  /// The connection that the request is for, or null. The setter adopts one use of it, which a
  /// cached buffer gives back only when it is reused.
  TAVGIOPConn* conn() const { return _conn.get(); }
  void conn(TAVGIOPConn* adopted);
  /// Hands the connection, with its use, to the caller, and leaves none.
  TAV_var<TAVGIOPConn> take_conn();

  /// A reused buffer has no service contexts, but the other fields of its last request.
  GIOP::RequestHeader& header() { return _header; }

  TAVClosure& closure() { return _closure; }

 private:
  explicit TAVMarshalOutBuffer(std::size_t size);

  TAV_var<TAVGIOPConn> _conn;
  GIOP::RequestHeader _header;
  TAVClosure _closure;
};
