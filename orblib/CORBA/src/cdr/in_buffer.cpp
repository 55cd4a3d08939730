#include "orblib/CORBA/src/cdr/in_buffer.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "orblib/CORBA/src/basic/octet_sequence.h"
#include "orblib/CORBA/src/basic/wire.h"

CORBA_MarshalInBuffer::CORBA_MarshalInBuffer(char* data, std::size_t length, CORBA::Boolean release,
                                             CORBA::Boolean byte_order)
    : _buffer(data), _length(length), _frees_storage(release), _byte_order(byte_order != 0) {}

CORBA_MarshalInBuffer::CORBA_MarshalInBuffer(const void* data, std::size_t length)
    : CORBA_MarshalInBuffer(static_cast<char*>(const_cast<void*>(data)), length, false) {}

CORBA_MarshalInBuffer::~CORBA_MarshalInBuffer() {
  if (_frees_storage) CORBA::string_free(_buffer);
}

CORBA_MarshalInBuffer* CORBA_MarshalInBuffer::_duplicate(CORBA_MarshalInBuffer* buffer) {
  if (buffer) ++buffer->_ref_count;
  return buffer;
}

void CORBA_MarshalInBuffer::_release(CORBA_MarshalInBuffer* buffer) {
  if (buffer && --buffer->_ref_count == 0) buffer->_delete_this();
}

void CORBA_MarshalInBuffer::reset(std::size_t length) {
  _length = length;
  _cur_offset = _origin = 0;
  _byte_order = CORBA::ByteOrder;
  clear_in_table();
}

void CORBA_MarshalInBuffer::seek(std::size_t position) {
  if (position > _length) throw CORBA_BAD_PARAM();
  _cur_offset = position;
}

void CORBA_MarshalInBuffer::underflow(unsigned long) { throw CORBA_MARSHAL(); }

template <class T>
TAVistream& CORBA_MarshalInBuffer::read(T* values, std::size_t count) {
  constexpr std::size_t kWidth = sizeof(cdr::Wire<T>);
  if (kWidth == 1 && count > remaining()) std::fill_n(values, count, T{});
  align(cdr::kAlignment<T>);
  const char* bytes = take(count * kWidth);
  if (std::is_same_v<T, cdr::Wire<T>> && (kWidth == 1 || _byte_order == CORBA::ByteOrder)) {
    if (count > 0) std::memcpy(values, bytes, count * kWidth);
  } else {
    for (std::size_t i = 0; i < count; ++i) values[i] = decode<T>(bytes + i * kWidth);
  }
  return *this;
}

void CORBA_MarshalInBuffer::read_octets(CORBA_OctetSequence& octets) {
  const auto count = read_number<CORBA::ULong>();
  const char* const bytes = take(count);
  if (count > octets.maximum()) CORBA_OctetSequence(count).swap(octets);
  octets.length(count);
  if (count > 0) std::memcpy(octets.data(), bytes, count);
}

namespace {

/// The string that a read gives of the bytes of one on the wire.
char* string_from(std::span<const char> bytes) {
  if (bytes.empty() && !cdr::null_strings) throw CORBA_MARSHAL();
  return bytes.empty() ? nullptr : idl::copy_string({bytes.data(), bytes.size()});
}

}  // namespace

TAVistream& CORBA_MarshalInBuffer::operator>>(char*& text) {
  text = string_from(take_string());
  return *this;
}

TAVistream& CORBA_MarshalInBuffer::read_string(CORBA_String_var& text) {
  const auto bytes = take_string();
  // Up to its terminator a copy would be the same string.
  const bool same = !bytes.empty() && bytes.back() == '\0' && text.in() &&
                    std::strcmp(text.in(), bytes.data()) == 0;
  if (!same) text = string_from(bytes);
  return *this;
}

TAVistream& CORBA_MarshalInBuffer::getCString(char* buffer, unsigned int size) {
  const auto bytes = take_string();
  if (size == 0) return *this;
  *std::copy_n(bytes.data(), std::min<std::size_t>(bytes.size(), size - 1), buffer) = '\0';
  return *this;
}

char* CORBA_MarshalInBuffer::getString() {
  const auto bytes = take_string();
  if (bytes.empty()) return nullptr;
  if (bytes.back() != '\0') throw CORBA_MARSHAL();
  return bytes.data();
}

TAVistream& CORBA_MarshalInBuffer::operator>>(wchar_t*& text) {
  const CORBA::ULong count = idl::read_count(*this, CORBA::size_wchar);
  text = CORBA::wstring_alloc(count);
  text[count] = L'\0';
  return read(text, count);
}

wchar_t* CORBA_MarshalInBuffer::getWString(CORBA::ULong& count) {
  count = idl::read_count(*this, CORBA::size_wchar);
  if (count == 0) return nullptr;
  _wide_string.resize(count);
  read(_wide_string.data(), count);
  return _wide_string.data();
}

wchar_t* CORBA_MarshalInBuffer::getWString(unsigned long& count) {
  CORBA::ULong units = 0;
  wchar_t* text = getWString(units);
  count = units;
  return text;
}

int CORBA_MarshalInBuffer::get() { return static_cast<signed char>(*take(1)); }

TAVistream& CORBA_MarshalInBuffer::get(char* values, unsigned int count) {
  return read(values, count);
}
TAVistream& CORBA_MarshalInBuffer::get(unsigned char* values, unsigned int count) {
  return read(values, count);
}
TAVistream& CORBA_MarshalInBuffer::get(short* values, unsigned int count) {
  return read(values, count);
}
TAVistream& CORBA_MarshalInBuffer::get(unsigned short* values, unsigned int count) {
  return read(values, count);
}
TAVistream& CORBA_MarshalInBuffer::get(int* values, unsigned int count) {
  return read(values, count);
}
TAVistream& CORBA_MarshalInBuffer::get(unsigned int* values, unsigned int count) {
  return read(values, count);
}
TAVistream& CORBA_MarshalInBuffer::get(long* values, unsigned int count) {
  return read(values, count);
}
TAVistream& CORBA_MarshalInBuffer::get(unsigned long* values, unsigned int count) {
  return read(values, count);
}
TAVistream& CORBA_MarshalInBuffer::get(float* values, unsigned int count) {
  return read(values, count);
}
TAVistream& CORBA_MarshalInBuffer::get(double* values, unsigned int count) {
  return read(values, count);
}
TAVistream& CORBA_MarshalInBuffer::get(long long* values, unsigned int count) {
  return read(values, count);
}
TAVistream& CORBA_MarshalInBuffer::get(unsigned long long* values, unsigned int count) {
  return read(values, count);
}
TAVistream& CORBA_MarshalInBuffer::get(long double* values, unsigned int count) {
  return read(values, count);
}
TAVistream& CORBA_MarshalInBuffer::get(wchar_t* values, unsigned int count) {
  return read(values, count);
}
