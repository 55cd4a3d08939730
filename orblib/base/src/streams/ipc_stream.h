#pragma once

#include <optional>
#include <string_view>

#include "orblib/base/src/streams/ipc_buffer.h"
#include "orblib/base/src/streams/istream.h"
#include "orblib/base/src/streams/ostream.h"

/// The binary encoding, read from and written to a `KSipcbuf`. Values are big-endian, and every
/// item is padded with zeros at its end to a multiple of four bytes. A character string is its
/// padded size, then its text and terminator.
class KSipcstream : public KSistream, public KSostream {
 public:
  static const char* const _class_name;

  /// Without a buffer, writes are dropped and reads fail.
  KSipcstream() = default;
  explicit KSipcstream(KSipcbuf* buffer) : _buffer(buffer) {}

  /// The stream never owns its buffer.
  KSipcbuf* buffer() const { return _buffer; }
  void buffer(KSipcbuf* buffer) { _buffer = buffer; }

  const char* className() const override { return _class_name; }
  int isKindOf(const char* name) const override;

  /// Both clear the tables of the reading and of the writing side.
  virtual void clearClassTables();
  virtual void clearObjectTables();

  using KSistream::get;
  using KSistream::operator>>;
  /// The character, sign-extended; -1 when there is none.
  int get() override;
  KSistream& get(char& c) override { return *this >> c; }
  std::string read_bytes(unsigned int count) override;
  KSistream& getCString(char* buffer, unsigned int size) override;
  bool read_text(std::string& text, std::size_t size) override;
  KSistream& operator>>(char*& text) override;

  using KSostream::put;
  using KSostream::operator<<;
  KSostream& put(char c) override { return *this << c; }
  KSostream& operator<<(const char* text) override { return putCString(text); }
  KSostream& putCString(const char* text) override;

 protected:
  void read_scalars(base::ScalarTarget values, unsigned int count) override;
  void read_raw(char* bytes, unsigned int count) override;
  KSostream& write_scalars(base::ScalarSource values, unsigned int count) override;
  KSostream& write_raw(const char* bytes, unsigned int count) override;

 private:
  /// The next `count` bytes; nothing, and a failure, when there are fewer.
  std::optional<std::string_view> take(std::size_t count);
  /// The bytes of the next character string, with terminator and padding.
  std::optional<std::string_view> take_string();
  char* claim(std::size_t count) { return _buffer ? _buffer->claim(count) : nullptr; }

  KSipcbuf* _buffer = nullptr;
};
