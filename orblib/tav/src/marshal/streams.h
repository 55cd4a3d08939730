// The streams against which every marshalled type is written. These classes themselves speak the
// text form over a standard stream; the buffers derived from them speak CDR.
//
// A `long` is 32 bits wide on every stream, and so are `int64_t` and `size_t`, which are other
// names for it: use the `CORBA::` types.
#pragma once

#include <concepts>
#include <iosfwd>

#include "orblib/CORBA/src/basic/string_var.h"
#include "orblib/CORBA/src/basic/types.h"
#include "orblib/tav/src/marshal/offset_table.h"

class TAVistream {
 public:
  TAVistream() = default;
  /// The text form, read from `stream`, which must outlive this object.
  explicit TAVistream(std::istream& stream) : _stream(&stream) {}
  /// A copy takes nothing from its source, and assignment changes nothing.
  TAVistream(const TAVistream&) {}
  TAVistream& operator=(const TAVistream&) { return *this; }
  virtual ~TAVistream();

  /// The objects read so far, by offset (see `TAVOffsetTable`). Clearing also ends the nesting.
  virtual void add_offset(long offset, void* object);
  virtual void* object_at(long offset) const;
  virtual void clear_in_table();
  virtual void set_in_cleanup(TAVOffsetTable::Cleanup cleanup);
  virtual TAVOffsetTable::Cleanup get_in_cleanup() const;

  /// Where the next item lies: a byte position in CDR, a sequence number in the text form.
  virtual long cur_in_offset() const;

  /// A depth that recursive readers keep here.
  virtual int in_nest_level() const;
  virtual void in_nest_level(int level);

  virtual TAVistream& operator>>(char& value);
  virtual TAVistream& operator>>(unsigned char& value);
  virtual TAVistream& operator>>(short& value);
  virtual TAVistream& operator>>(unsigned short& value);
  virtual TAVistream& operator>>(int& value);
  virtual TAVistream& operator>>(unsigned int& value);
  virtual TAVistream& operator>>(long& value);
  virtual TAVistream& operator>>(unsigned long& value);
  virtual TAVistream& operator>>(float& value);
  virtual TAVistream& operator>>(double& value);
  virtual TAVistream& operator>>(long long& value);
  virtual TAVistream& operator>>(unsigned long long& value);
  virtual TAVistream& operator>>(long double& value);
  virtual TAVistream& operator>>(wchar_t& value);

  /// Stores a new string for the caller to free. Pass null: the text form frees what `text` held
  /// (unless it reads `cin`), and CDR does not.
  virtual TAVistream& operator>>(char*& text);

  /// Stores a new, terminated wide string for the caller to free. What `text` held is left alone.
  virtual TAVistream& operator>>(wchar_t*& text);

  /// Reads a string into `text`, which keeps what it held when reading fails. A stream may keep
  /// the very storage when it held the same string already.
  virtual TAVistream& read_string(CORBA_String_var& text);

  /// Reads a string into `size` bytes, cutting it short where it does not fit with its terminator.
  virtual TAVistream& getCString(char* buffer, unsigned int size);

  /// Single raw bytes.
  virtual int get();
  virtual TAVistream& get(char& byte);
  virtual TAVistream& get(unsigned char& byte);

  /// Arrays, without a count.
  virtual TAVistream& get(char* values, unsigned int count);
  virtual TAVistream& get(unsigned char* values, unsigned int count);
  virtual TAVistream& get(short* values, unsigned int count);
  virtual TAVistream& get(unsigned short* values, unsigned int count);
  virtual TAVistream& get(int* values, unsigned int count);
  virtual TAVistream& get(unsigned int* values, unsigned int count);
  virtual TAVistream& get(long* values, unsigned int count);
  virtual TAVistream& get(unsigned long* values, unsigned int count);
  virtual TAVistream& get(float* values, unsigned int count);
  virtual TAVistream& get(double* values, unsigned int count);
  virtual TAVistream& get(long long* values, unsigned int count);
  virtual TAVistream& get(unsigned long long* values, unsigned int count);
  virtual TAVistream& get(long double* values, unsigned int count);
  virtual TAVistream& get(wchar_t* values, unsigned int count);

  /// Whether `size` more bytes can be read. The text form counts characters where its stream can
  /// seek, as over a string or a file, and elsewhere (a pipe, a terminal) says yes.
  virtual CORBA::Boolean is_available(unsigned long size);

  bool is_text() const { return _stream != nullptr; }

  /// Whether the text form has met input that it could not read. CDR raises instead.
  bool has_failed() const;

 private:
  std::istream& stream() const;

  /// Reads values in the text form, and the blank after the last.
  template <class T>
  TAVistream& extract(T* values, unsigned int count);

  TAVOffsetTable _table;
  int _nest_level = 0;
  std::istream* _stream = nullptr;
};

class TAVostream {
 public:
  TAVostream() = default;
  /// The text form, written to `stream`, which must outlive this object.
  explicit TAVostream(std::ostream& stream) : _stream(&stream) {}
  /// A copy takes nothing from its source, and assignment changes nothing.
  TAVostream(const TAVostream&) {}
  TAVostream& operator=(const TAVostream&) { return *this; }
  virtual ~TAVostream();

  /// The objects written so far (see `TAVOffsetTable`). `add_object` records one at the current
  /// offset and returns that. Clearing also ends the nesting.
  virtual long add_object(void* object);
  virtual long offset_of(void* object) const;
  virtual void clear_out_table();
  virtual void set_out_cleanup(TAVOffsetTable::Cleanup cleanup);
  virtual TAVOffsetTable::Cleanup get_out_cleanup() const;

  /// Where the next item goes: a byte position in CDR, a sequence number in the text form.
  virtual long cur_out_offset() const;

  /// A depth that recursive writers keep here.
  virtual int out_nest_level() const;
  virtual void out_nest_level(int level);

  virtual TAVostream& operator<<(char value);
  virtual TAVostream& operator<<(unsigned char value);
  virtual TAVostream& operator<<(short value);
  virtual TAVostream& operator<<(unsigned short value);
  virtual TAVostream& operator<<(int value);
  virtual TAVostream& operator<<(unsigned int value);
  virtual TAVostream& operator<<(long value);
  virtual TAVostream& operator<<(unsigned long value);
  virtual TAVostream& operator<<(float value);
  virtual TAVostream& operator<<(double value);
  virtual TAVostream& operator<<(long long value);
  virtual TAVostream& operator<<(unsigned long long value);
  virtual TAVostream& operator<<(long double value);
  virtual TAVostream& operator<<(wchar_t value);

  /// A `bool` travels as a `CORBA::Boolean`, not as the `int` that it would be promoted to.
  template <std::same_as<bool> Bool>
  TAVostream& operator<<(Bool value) {
    return *this << static_cast<CORBA::Boolean>(value);
  }

  /// In the text form: bare on `cout` and `cerr`, elsewhere with a length and in quotes.
  virtual TAVostream& operator<<(const char* text);
  virtual TAVostream& operator<<(const wchar_t* text);
  virtual TAVostream& putCString(const char* text);

  TAVostream& operator<<(TAVostream& (*manipulator)(TAVostream&)) { return manipulator(*this); }

  /// A single raw byte.
  virtual TAVostream& put(char byte);

  /// Arrays, without a count.
  virtual TAVostream& put(const char* values, unsigned int count);
  virtual TAVostream& put(const unsigned char* values, unsigned int count);
  virtual TAVostream& put(const short* values, unsigned int count);
  virtual TAVostream& put(const unsigned short* values, unsigned int count);
  virtual TAVostream& put(const int* values, unsigned int count);
  virtual TAVostream& put(const unsigned int* values, unsigned int count);
  virtual TAVostream& put(const long* values, unsigned int count);
  virtual TAVostream& put(const unsigned long* values, unsigned int count);
  virtual TAVostream& put(const float* values, unsigned int count);
  virtual TAVostream& put(const double* values, unsigned int count);
  virtual TAVostream& put(const long long* values, unsigned int count);
  virtual TAVostream& put(const unsigned long long* values, unsigned int count);
  virtual TAVostream& put(const long double* values, unsigned int count);
  virtual TAVostream& put(const wchar_t* values, unsigned int count);

  bool is_text() const { return _stream != nullptr; }

  friend TAVostream& endl(TAVostream& out);

 private:
  std::ostream& stream() const;

  /// Writes a value in the text form, and the blank after it.
  template <class T>
  TAVostream& insert(T value);

  TAVOffsetTable _table;
  int _nest_level = 0;
  std::ostream* _stream = nullptr;
};

/// Ends the line and flushes; on a buffer, writes a string that holds a newline.
TAVostream& endl(TAVostream& out);

/// The holder keeps its old string when reading fails.
TAVistream& operator>>(TAVistream& in, CORBA_String_var& text);

namespace tav {

/// Whether `out` is `cout`, `cerr` or `clog`, which get the readable form of a value.
bool is_console(const std::ostream& out);

/// The body of an `operator<<` or `operator>>` that speaks the text form on a standard stream.
template <class T>
std::ostream& write_text(std::ostream& out, const T& value) {
  TAVostream text(out);
  text << value;
  return out;
}

template <class T>
std::istream& read_text(std::istream& in, T& value) {
  TAVistream text(in);
  text >> value;
  return in;
}

/// As `write_text`, but the console gets what `pretty_print` makes of the value.
template <class T>
std::ostream& print_or_write(std::ostream& out, const T& value) {
  if (!is_console(out)) return write_text(out, value);
  TAVostream text(out);
  pretty_print(text, value);
  return out;
}

}  // namespace tav
