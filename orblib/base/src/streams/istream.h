#pragma once

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>

#include "orblib/base/src/object/resource.h"
#include "orblib/base/src/object/trans_object.h"
#include "orblib/base/src/streams/scalars.h"

class KSInTbl;

/// Reads object graphs and their fields. This class reads the text encoding from a standard
/// stream; `KSipcstream` reads the binary one.
///
/// Nothing throws on bad input. A value that cannot be read keeps what it held, an object keeps
/// what was read of it, and the stream remembers the damage: see `failed`.
class KSistream {
 public:
  static const char* const _class_name;

  /// Without a source, every read fails.
  KSistream();
  explicit KSistream(std::istream& source);
  KSistream(const KSistream&) = delete;
  KSistream& operator=(const KSistream&) = delete;
  virtual ~KSistream();

  virtual const char* className() const { return _class_name; }
  /// Compares the pointer with `_class_name`, not the text.
  virtual int isKindOf(const char* name) const { return name == _class_name; }

  // Objects

  /// Reads one reference: a new object, which the caller owns; one met earlier in the same
  /// outermost call, which may be unfinished or a member of another; or null.
  virtual KSTransObject* readTransObj();

  /// Reads a reference that a counted holder may keep; stream constructors use this. Anything but
  /// a finished, free-standing `T` fails the read and gives null. What no holder keeps in the end
  /// is freed after the outermost read.
  template <class T>
  base::Ref<T> read_counted() {
    return base::Ref<T>(static_cast<T*>(read_resource(T::desc(), Null::kRefused).get()));
  }

  /// The same, where the null reference is a valid value.
  template <class T>
  base::Ref<T> read_counted_or_null() {
    return base::Ref<T>(static_cast<T*>(read_resource(T::desc(), Null::kAllowed).get()));
  }

  /// Calls the class's reader; null when it has none.
  virtual KSTransObject* readObject(const KSTypeInfo* type);

  /// Gives the object the next number; -1 when it has one already.
  virtual int addToTbl(KSTransObject& object);
  /// For stream constructors that keep a text, which every back-reference to their object repeats.
  void count_text(std::size_t size);
  virtual void clearInClassTbl();
  virtual void clearInObjTbl();

  // Scalars and arrays

  template <base::StreamScalar T>
  KSistream& operator>>(T& value) {
    read_scalars(&value, 1);
    return *this;
  }

  template <base::StreamScalar T>
  KSistream& get(T* values, unsigned int count) {
    if constexpr (base::StreamByte<T>) {
      read_raw(reinterpret_cast<char*>(values), count);
    } else if (count != 0) {
      read_scalars(values, count);
    }
    return *this;
  }

  /// One character as `KSostream::put(char)` wrote it; -1 at the end of the input.
  virtual int get();
  virtual KSistream& get(char& c);
  KSistream& get(unsigned char& c) { return get(reinterpret_cast<char&>(c)); }

  /// Reads `count` bytes as `get` does, for a count that the peer chose: memory is spent only on
  /// bytes that are there. Empty on failure.
  virtual std::string read_bytes(unsigned int count);

  // Character strings

  /// Reads what `putCString` wrote. A text that does not fit in `size` bytes is cut and fails the
  /// read. Unless `size` is 0, the buffer is always terminated.
  virtual KSistream& getCString(char* buffer, unsigned int size);

  /// As `getCString`, without a buffer of that size. Tells whether the whole text was read.
  virtual bool read_text(std::string& text, std::size_t size);

  /// Reads what `operator<<(const char*)` wrote into a new array, which the caller frees with
  /// `delete[]`. Pass null: only the text encoding, and not on `std::cin`, frees an earlier array.
  virtual KSistream& operator>>(char*& text);

  // Damage

  /// Whether anything was short, malformed or refused since `clear_failure`.
  bool failed() const { return _failed; }
  void clear_failure() { _failed = _tolerant = false; }

  /// For stream constructors that refuse what they read.
  void fail() { _failed = _failed || !_tolerant; }

  /// For a stream constructor that finds its object to be of an unknown layout: whatever goes wrong
  /// in the rest of that object does not count as a failure.
  void tolerate_rest_of_object() { _tolerant = true; }

 protected:
  virtual void read_scalars(base::ScalarTarget values, unsigned int count);
  virtual void read_raw(char* bytes, unsigned int count);

  static char* copy_to_new_array(const std::string& text);

 private:
  enum class Null { kAllowed, kRefused };
  struct Reference;

  base::Ref<KSResource> read_resource(const KSTypeInfo* wanted, Null null);
  Reference read_reference();
  Reference read_back_reference();
  const KSTypeInfo* read_class_name();
  const KSTypeInfo* read_class_number();
  KSTransObject* read_new_object(const KSTypeInfo* type);

  /// The wrapped stream, or one that is always at its end.
  std::istream& source() const;

  std::istream* _source = nullptr;
  std::unique_ptr<KSInTbl> _tables;
  bool _failed = false;
  bool _tolerant = false;
};
