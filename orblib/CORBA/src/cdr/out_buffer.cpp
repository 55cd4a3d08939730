/*
 * Manages the storage behind the CDR encoder and holds the encodings that are not inline. A write
 * reserves its padding and bytes through `extend`, which calls `overflow` when too little room is
 * left. The write position and the alignment origin are offsets, so they survive a move to larger
 * storage, while pointers into the buffer do not.
 */
#include "orblib/CORBA/src/cdr/out_buffer.h"

#include <algorithm>
#include <cwchar>
#include <limits>

#include "orblib/CORBA/src/exceptions/system_exceptions.h"

namespace {

// `length()` reports the size as a CORBA::ULong, so growth stops at what that type can count.
constexpr std::size_t kLongestMessage = std::numeric_limits<CORBA::ULong>::max();

}  // namespace

CORBA::Boolean cdr::null_strings = 0;

CORBA_MarshalOutBuffer::CORBA_MarshalOutBuffer(std::size_t size, CORBA::Boolean release)
    : _buffer(CORBA::string_alloc(size)), _length(size), _frees_storage(release) {}

CORBA_MarshalOutBuffer::~CORBA_MarshalOutBuffer() {
  if (_frees_storage) CORBA::string_free(_buffer);
}

void CORBA_MarshalOutBuffer::reset() {
  // Padding is computed from the difference of the two, so the origin has to go back with the
  // offset.
  _cur_offset = _origin = 0;
  clear_out_table();
}

char* CORBA_MarshalOutBuffer::take_storage() {
  reset();
  // A capacity of 0 sends the next write of a byte or more to `overflow`, which allocates new
  // storage.
  _length = 0;
  return std::exchange(_buffer, nullptr);
}

void CORBA_MarshalOutBuffer::overflow(unsigned long size) {
  // Subtracting keeps a huge `size` from wrapping the sum and slipping through.
  if (size > kLongestMessage - _cur_offset) throw CORBA_MARSHAL();
  // With a capacity of 64 and 60 bytes written, 10 more give 128 by doubling, while 100 more give
  // the 160 needed.
  const std::size_t capacity = std::min(std::max(2 * _length, _cur_offset + size), kLongestMessage);
  char* storage = CORBA::string_alloc(capacity);
  std::copy_n(_buffer, _cur_offset, storage);
  // Outgrown storage is freed whatever `_frees_storage` says; a creator who keeps the last one
  // must fetch `buffer()` after the final write.
  CORBA::string_free(std::exchange(_buffer, storage));
  _length = capacity;
}

void CORBA_MarshalOutBuffer::refuse_null_string() { throw CORBA_BAD_PARAM(); }

TAVostream& CORBA_MarshalOutBuffer::operator<<(const wchar_t* text) {
  if (!text) throw CORBA_BAD_PARAM();
  // The terminator counts, so an empty string goes out as a count of 1 and one zero unit.
  const std::size_t count = std::wcslen(text) + 1;
  write(static_cast<CORBA::ULong>(count));
  return write(text, count);
}

// This and the runs below write no count. Even an empty run pads to the alignment of its element.
TAVostream& CORBA_MarshalOutBuffer::put(const short* values, unsigned int count) {
  return write(values, count);
}
TAVostream& CORBA_MarshalOutBuffer::put(const unsigned short* values, unsigned int count) {
  return write(values, count);
}
TAVostream& CORBA_MarshalOutBuffer::put(const int* values, unsigned int count) {
  return write(values, count);
}
TAVostream& CORBA_MarshalOutBuffer::put(const unsigned int* values, unsigned int count) {
  return write(values, count);
}
TAVostream& CORBA_MarshalOutBuffer::put(const long* values, unsigned int count) {
  return write(values, count);
}
TAVostream& CORBA_MarshalOutBuffer::put(const unsigned long* values, unsigned int count) {
  return write(values, count);
}
TAVostream& CORBA_MarshalOutBuffer::put(const float* values, unsigned int count) {
  return write(values, count);
}
TAVostream& CORBA_MarshalOutBuffer::put(const double* values, unsigned int count) {
  return write(values, count);
}
TAVostream& CORBA_MarshalOutBuffer::put(const long long* values, unsigned int count) {
  return write(values, count);
}
TAVostream& CORBA_MarshalOutBuffer::put(const unsigned long long* values, unsigned int count) {
  return write(values, count);
}
TAVostream& CORBA_MarshalOutBuffer::put(const long double* values, unsigned int count) {
  return write(values, count);
}
TAVostream& CORBA_MarshalOutBuffer::put(const wchar_t* values, unsigned int count) {
  return write(values, count);
}
