#pragma once

#include <cstddef>
#include <cstring>
#include <span>
#include <string>
#include <utility>

#include "orblib/CORBA/src/basic/holder.h"
#include "orblib/CORBA/src/cdr/encoding.h"
#include "orblib/tav/src/marshal/streams.h"

class CORBA_OctetSequence;

/// The CDR decoder, over a fixed run of bytes in either byte order. Every read past the end raises
/// CORBA_MARSHAL, before anything is allocated for it. On the heap it is counted.
class CORBA_MarshalInBuffer : public TAVistream {
 public:
  /// Over `data`, without copying. With `release` it owns the data, which `string_alloc` made.
  CORBA_MarshalInBuffer(char* data, std::size_t length, CORBA::Boolean release = 0,
                        CORBA::Boolean byte_order = CORBA::ByteOrder);
  /// Over bytes that are only borrowed, and that nobody may change through `buffer()`.
  CORBA_MarshalInBuffer(const void* data, std::size_t length);
  CORBA_MarshalInBuffer(const CORBA_MarshalInBuffer&) = delete;
  CORBA_MarshalInBuffer& operator=(const CORBA_MarshalInBuffer&) = delete;
  ~CORBA_MarshalInBuffer() override;

  /// Add and drop a reference. Both ignore null.
  static CORBA_MarshalInBuffer* _duplicate(CORBA_MarshalInBuffer* buffer);
  static void _release(CORBA_MarshalInBuffer* buffer);
  long _ref_count = 1;

  /// All the data, from its first byte.
  char* buffer() const { return _buffer; }
  virtual CORBA::ULong length() const { return static_cast<CORBA::ULong>(_length); }
  std::size_t remaining() const { return _length - _cur_offset; }
  long cur_in_offset() const override { return static_cast<long>(_cur_offset); }
  CORBA::Boolean is_available(unsigned long size) override { return size <= remaining(); }

  /// The byte order of the data: 0 is big-endian, any other flag little-endian.
  CORBA::Boolean byte_order() const { return _byte_order; }
  void byte_order(CORBA::Boolean flag) { _byte_order = flag != 0; }

  /// How far the read position lies from the point that alignment counts from.
  std::size_t encap_offset() const { return _cur_offset - _origin; }
  void encap_offset(std::size_t offset) { _origin = _cur_offset - offset; }

  /// Alignment counts from here on.
  virtual void new_encapsulation() { encap_offset(0); }

  /// Goes to a position that `cur_in_offset` gave; alignment follows. A position beyond the data
  /// raises CORBA_BAD_PARAM.
  void seek(std::size_t position);

  /// Passes over the next `size` bytes and returns where they lie.
  char* take(std::size_t size) {
    if (size > remaining()) [[unlikely]]
      underflow(size);
    return _buffer + std::exchange(_cur_offset, _cur_offset + size);
  }

  // The decodings are final, so that code which knows it holds this class reads them inline.
  TAVistream& operator>>(char& value) final { return read(value); }
  TAVistream& operator>>(unsigned char& value) final { return read(value); }
  TAVistream& operator>>(short& value) final { return read(value); }
  TAVistream& operator>>(unsigned short& value) final { return read(value); }
  TAVistream& operator>>(int& value) final { return read(value); }
  TAVistream& operator>>(unsigned int& value) final { return read(value); }
  TAVistream& operator>>(long& value) final { return read(value); }
  TAVistream& operator>>(unsigned long& value) final { return read(value); }
  TAVistream& operator>>(float& value) final { return read(value); }
  TAVistream& operator>>(double& value) final { return read(value); }
  TAVistream& operator>>(long long& value) final { return read(value); }
  TAVistream& operator>>(unsigned long long& value) final { return read(value); }
  TAVistream& operator>>(long double& value) final { return read(value); }
  TAVistream& operator>>(wchar_t& value) final { return read(value); }

  /// A length of 0 gives null while `cdr::null_strings` is set, else it raises CORBA_MARSHAL.
  TAVistream& operator>>(char*& text) override;
  /// Keeps the string held when the same comes again, as the operation of a run of requests does.
  TAVistream& read_string(CORBA_String_var& text) override;
  TAVistream& operator>>(wchar_t*& text) override;
  TAVistream& getCString(char* buffer, unsigned int size) override;

  /// The next string where it lies in the buffer; null for a length of 0. One that lacks its
  /// terminator raises CORBA_MARSHAL.
  virtual char* getString();

  /// The next wide string, terminated, with its count of units; null for a count of 0. It is the
  /// buffer's, and lasts until the next call.
  virtual wchar_t* getWString(CORBA::ULong& count);
  wchar_t* getWString(unsigned long& count);

  int get() override;
  TAVistream& get(char& byte) final { return read(byte); }
  TAVistream& get(unsigned char& byte) final { return read(byte); }

  /// A run of bytes that the data cannot fill is set to zero.
  TAVistream& get(char* values, unsigned int count) override;
  TAVistream& get(unsigned char* values, unsigned int count) override;
  TAVistream& get(short* values, unsigned int count) override;
  TAVistream& get(unsigned short* values, unsigned int count) override;
  TAVistream& get(int* values, unsigned int count) override;
  TAVistream& get(unsigned int* values, unsigned int count) override;
  TAVistream& get(long* values, unsigned int count) override;
  TAVistream& get(unsigned long* values, unsigned int count) override;
  TAVistream& get(float* values, unsigned int count) override;
  TAVistream& get(double* values, unsigned int count) override;
  TAVistream& get(long long* values, unsigned int count) override;
  TAVistream& get(unsigned long long* values, unsigned int count) override;
  TAVistream& get(long double* values, unsigned int count) override;
  TAVistream& get(wchar_t* values, unsigned int count) override;

  // The reads of the operators and sequences above, for a decoder that knows its stream to be a
  // buffer, as that of a message header does: the same bytes and failures, without a virtual call
  // for each field.

  /// The next number, aligned.
  template <class T>
  T read_number() {
    T value;
    read(value);
    return value;
  }

  /// The element count of a sequence, as `idl::read_count` reads it.
  CORBA::ULong read_count(std::size_t smallest_element) {
    const auto count = read_number<CORBA::ULong>();
    // Elements that take no bytes are charged one each.
    const std::size_t each = smallest_element > 0 ? smallest_element : 1;
    if (count > remaining() / each) underflow(count * each);
    return count;
  }

  /// Reads into `octets` as their stream operator does, in their own storage when it has room.
  void read_octets(CORBA_OctetSequence& octets);

  /// Raises CORBA_MARSHAL. An override must not return either.
  [[noreturn]] virtual void underflow(unsigned long size);

  virtual void _delete_this() { delete this; }

 protected:
  /// Starts afresh on the first `length` bytes of the same storage, in the host's byte order.
  void reset(std::size_t length);

 private:
  void align(std::size_t alignment) { take(cdr::padding(encap_offset(), alignment)); }

  template <class T>
  T decode(const char* bytes) const {
    cdr::Wire<T> encoded;
    std::memcpy(&encoded, bytes, sizeof encoded);
    return static_cast<T>(_byte_order == CORBA::ByteOrder ? encoded : cdr::swapped(encoded));
  }

  template <class T>
  TAVistream& read(T& value) {
    value = T{};  // What a short message leaves.
    // The padding and the value are taken at once: one check, and a short message reads nothing.
    const std::size_t padding = cdr::padding(encap_offset(), cdr::kAlignment<T>);
    value = decode<T>(take(padding + sizeof(cdr::Wire<T>)) + padding);
    return *this;
  }

  template <class T>
  TAVistream& read(T* values, std::size_t count);

  /// The bytes of the next string, with whatever terminator the sender gave it.
  std::span<char> take_string() {
    const auto length = read_number<CORBA::ULong>();
    return {take(length), length};
  }

  char* _buffer;
  std::size_t _length;
  std::size_t _cur_offset = 0;
  /// The position from which alignment counts. It wraps around when it lies before the data.
  std::size_t _origin = 0;
  bool _frees_storage;
  CORBA::Boolean _byte_order;
  std::wstring _wide_string;
};

using CORBA_MarshalInBuffer_var = idl::Holder<CORBA_MarshalInBuffer>;

namespace CORBA {

using MarshalInBuffer = CORBA_MarshalInBuffer;
using MarshalInBuffer_var = CORBA_MarshalInBuffer_var;

inline void release(CORBA_MarshalInBuffer* buffer) { CORBA_MarshalInBuffer::_release(buffer); }

}  // namespace CORBA
