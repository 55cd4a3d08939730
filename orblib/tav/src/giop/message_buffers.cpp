#include "orblib/tav/src/giop/message_buffers.h"

#include <utility>

#include "orblib/base/src/process/assertion.h"
#include "orblib/tav/src/giop/connection.h"
#include "orblib/tav/src/settings/global_table.h"

namespace {

constexpr std::size_t kLargestCachedSize = 4096;

/// A reference to a buffer with room for `size` bytes: the cached one where it may be had, else one
/// from `make`, which takes the place of a cached one that is missing or too small.
template <class Buffer, class Make>
Buffer* obtain(Buffer*& cached, std::size_t size, Make make) {
  Buffer* buf = cached;
  if (size > kLargestCachedSize || (buf && buf->_ref_count > 1)) return make();
  if (buf) TAV_ASSERT(buf->_ref_count >= 1);
  const bool fits = buf && buf->capacity() >= size;
  if (!fits) cached = make();
  // The old buffer goes last: giving back its connection may send a message of its own.
  Buffer::_duplicate(cached);
  if (!fits) Buffer::_release(buf);
  return cached;
}

}  // namespace

TAVMarshalInBuffer::TAVMarshalInBuffer(std::size_t size)
    : CORBA_MarshalInBuffer(CORBA::string_alloc(size), size, true), _capacity(size) {}

TAVMarshalInBuffer* TAVMarshalInBuffer::create(std::size_t size, std::size_t offset,
                                               TAVGlobalTable* table) {
  auto* buffer = obtain(table->cached_in_buffer, size, [&] { return create_new(size, offset); });
  buffer->reset(size);
  buffer->encap_offset(offset);
  return buffer;
}

TAVMarshalInBuffer* TAVMarshalInBuffer::create_new(std::size_t size, std::size_t offset) {
  auto* buffer = new TAVMarshalInBuffer(size);
  buffer->encap_offset(offset);
  return buffer;
}

TAVMarshalOutBuffer::TAVMarshalOutBuffer(std::size_t size) : CORBA_MarshalOutBuffer(size, true) {}

TAVMarshalOutBuffer::~TAVMarshalOutBuffer() = default;

TAVMarshalOutBuffer* TAVMarshalOutBuffer::create(std::size_t size, TAVGlobalTable* table) {
  auto* buffer =
      obtain(table->cached_out_buffer, size, [&] { return new TAVMarshalOutBuffer(size); });
  buffer->reset();
  buffer->_closure.reset();
  buffer->_conn = nullptr;
  buffer->_header.service_context.length(0);
  return buffer;
}

void TAVMarshalOutBuffer::conn(TAVGIOPConn* adopted) { _conn = adopted; }

TAV_var<TAVGIOPConn> TAVMarshalOutBuffer::take_conn() { return std::move(_conn); }
