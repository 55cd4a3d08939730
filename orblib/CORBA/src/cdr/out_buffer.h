#pragma once

#include <cstddef>
#include <cstring>

#include "orblib/CORBA/src/basic/holder.h"
#include "orblib/CORBA/src/cdr/encoding.h"
#include "orblib/tav/src/marshal/streams.h"

/// The CDR encoder: a growing run of bytes in the host's byte order. On the heap it is counted.
class CORBA_MarshalOutBuffer : public TAVostream {
 public:
  /// Starts with room for `size` bytes. Without `release` the last storage is never freed: it is
  /// the creator's, who finds it in `buffer()`.
  explicit CORBA_MarshalOutBuffer(std::size_t size = cdr::kInitialSize, CORBA::Boolean release = 1);
  CORBA_MarshalOutBuffer(const CORBA_MarshalOutBuffer&) = delete;
  CORBA_MarshalOutBuffer& operator=(const CORBA_MarshalOutBuffer&) = delete;
  ~CORBA_MarshalOutBuffer() override;

  /// Add and drop a reference. Both ignore null.
  static CORBA_MarshalOutBuffer* _duplicate(CORBA_MarshalOutBuffer* buffer) {
    if (buffer) ++buffer->_ref_count;
    return buffer;
  }
  static void _release(CORBA_MarshalOutBuffer* buffer) {
    if (buffer && --buffer->_ref_count == 0) buffer->_delete_this();
  }
  long _ref_count = 1;

  /// The bytes written, which may be changed in place. They move when the buffer grows.
  char* buffer() const { return _buffer; }
  virtual CORBA::ULong length() const final { return static_cast<CORBA::ULong>(_cur_offset); }
  CORBA::ULong capacity() const { return static_cast<CORBA::ULong>(_length); }
  bool frees_storage() const { return _frees_storage; }
  long cur_out_offset() const override { return static_cast<long>(_cur_offset); }

  /// Alignment counts from here on.
  virtual void new_encapsulation() { _origin = _cur_offset; }

  /// Forgets what was written and recorded, and keeps the storage.
  void reset();

  /// Hands the storage to the caller, to be freed as a string or an octet buffer, and is empty.
  char* take_storage();

  // The encodings are final, so that code which knows it holds this class writes them inline.
  using TAVostream::operator<<;
  TAVostream& operator<<(char value) final { return write(value); }
  TAVostream& operator<<(unsigned char value) final { return write(value); }
  TAVostream& operator<<(short value) final { return write(value); }
  TAVostream& operator<<(unsigned short value) final { return write(value); }
  TAVostream& operator<<(int value) final { return write(value); }
  TAVostream& operator<<(unsigned int value) final { return write(value); }
  TAVostream& operator<<(long value) final { return write(value); }
  TAVostream& operator<<(unsigned long value) final { return write(value); }
  TAVostream& operator<<(float value) final { return write(value); }
  TAVostream& operator<<(double value) final { return write(value); }
  TAVostream& operator<<(long long value) final { return write(value); }
  TAVostream& operator<<(unsigned long long value) final { return write(value); }
  TAVostream& operator<<(long double value) final { return write(value); }
  TAVostream& operator<<(wchar_t value) final { return write(value); }

  /// A null string raises CORBA_BAD_PARAM; a narrow one not while `cdr::null_strings` is set.
  TAVostream& operator<<(const char* text) final { return putCString(text); }
  TAVostream& operator<<(const wchar_t* text) final;
  TAVostream& putCString(const char* text) final {
    if (!text && !cdr::null_strings) refuse_null_string();
    const std::size_t length = text ? std::strlen(text) + 1 : 0;
    write(static_cast<CORBA::ULong>(length));
    return write(text, length);
  }

  TAVostream& put(char byte) final { return write(byte); }
  TAVostream& put(const char* values, unsigned int count) final { return write(values, count); }
  TAVostream& put(const unsigned char* values, unsigned int count) final {
    return write(values, count);
  }
  TAVostream& put(const short* values, unsigned int count) final;
  TAVostream& put(const unsigned short* values, unsigned int count) final;
  TAVostream& put(const int* values, unsigned int count) final;
  TAVostream& put(const unsigned int* values, unsigned int count) final;
  TAVostream& put(const long* values, unsigned int count) final;
  TAVostream& put(const unsigned long* values, unsigned int count) final;
  TAVostream& put(const float* values, unsigned int count) final;
  TAVostream& put(const double* values, unsigned int count) final;
  TAVostream& put(const long long* values, unsigned int count) final;
  TAVostream& put(const unsigned long long* values, unsigned int count) final;
  TAVostream& put(const long double* values, unsigned int count) final;
  TAVostream& put(const wchar_t* values, unsigned int count) final;

  /// Makes room for `size` more bytes, at least doubling the capacity. Raises CORBA_MARSHAL when
  /// the length would no longer fit 32 bits.
  virtual void overflow(unsigned long size);

  virtual void _delete_this() { delete this; }

 private:
  /// Raises CORBA_BAD_PARAM.
  [[noreturn]] static void refuse_null_string();

  /// Pads to `alignment` and returns the place of the next `size` bytes, which count as written.
  char* extend(std::size_t alignment, std::size_t size) {
    const std::size_t padding = cdr::padding(_cur_offset - _origin, alignment);
    if (padding + size > _length - _cur_offset) [[unlikely]]
      overflow(padding + size);
    char* place = _buffer + _cur_offset;
    for (std::size_t i = 0; i < padding; ++i) *place++ = cdr::kPadByte;
    _cur_offset += padding + size;
    return place;
  }

  template <class T>
  TAVostream& write(T value) {
    const auto encoded = static_cast<cdr::Wire<T>>(value);
    std::memcpy(extend(cdr::kAlignment<T>, sizeof encoded), &encoded, sizeof encoded);
    return *this;
  }

  template <class T>
  TAVostream& write(const T* values, std::size_t count) {
    if constexpr (std::is_same_v<T, cdr::Wire<T>>) {
      char* place = extend(cdr::kAlignment<T>, count * sizeof(T));
      if (count > 0) std::memcpy(place, values, count * sizeof(T));
    } else {
      char* place = extend(cdr::kAlignment<T>, count * sizeof(cdr::Wire<T>));
      for (std::size_t i = 0; i < count; ++i) {
        const auto encoded = static_cast<cdr::Wire<T>>(values[i]);
        std::memcpy(place + i * sizeof encoded, &encoded, sizeof encoded);
      }
    }
    return *this;
  }

  char* _buffer;
  std::size_t _length;
  std::size_t _cur_offset = 0;
  /// The position from which alignment counts.
  std::size_t _origin = 0;
  bool _frees_storage;
};

using CORBA_MarshalOutBuffer_ptr = CORBA_MarshalOutBuffer*;
using CORBA_MarshalOutBuffer_var = idl::Holder<CORBA_MarshalOutBuffer>;

namespace CORBA {

using MarshalOutBuffer = CORBA_MarshalOutBuffer;
using MarshalOutBuffer_var = CORBA_MarshalOutBuffer_var;

inline void release(CORBA_MarshalOutBuffer* buffer) { CORBA_MarshalOutBuffer::_release(buffer); }

}  // namespace CORBA
