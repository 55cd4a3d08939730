#pragma once

#include <iosfwd>
#include <memory>
#include <vector>

#include "orblib/base/src/object/trans_object.h"
#include "orblib/base/src/streams/scalars.h"

class KSOutTbl;

/// Writes object graphs and their fields. This class writes the text encoding to a standard
/// stream, or the readable form when that is `std::cout`; `KSipcstream` writes the binary encoding.
///
/// An object is sent once in each outermost `writeTransObj`, and a class is named once until the
/// class table is cleared; after that, numbers stand for them.
class KSostream {
 public:
  using ClassList = std::vector<const KSTypeInfo*>;

  static const char* const _class_name;

  /// Without a sink, whatever is written is dropped.
  KSostream();
  explicit KSostream(std::ostream& sink);
  KSostream(const KSostream&) = delete;
  KSostream& operator=(const KSostream&) = delete;
  virtual ~KSostream();

  virtual const char* className() const { return _class_name; }
  /// Compares the pointer with `_class_name`, not the text.
  virtual int isKindOf(const char* name) const { return name == _class_name; }

  // Objects

  /// Writes a reference, which may be null, for `KSistream::readTransObj`.
  virtual KSostream& writeTransObj(const KSTransObject* object);
  KSostream& operator<<(const KSTransObject* object) { return writeTransObj(object); }

  /// Writes a member by value, for its stream constructor: it takes a number but has no marker.
  virtual KSostream& operator<<(const KSTransObject& object);

  /// Writes the fields alone.
  virtual void storeObject(const KSTransObject& object);

  virtual void clearOutClassTbl();
  virtual void clearOutObjTbl();

  /// Writes a reference that later ones may overtake on its way to the reader. Every class that has
  /// no number yet is named each time it occurs, and gets none. Hand the result to `take_turn` once
  /// the place of these bytes in the stream is settled.
  ClassList write_out_of_turn(const KSTransObject& object);
  void take_turn(const ClassList& named);

  // Scalars and arrays

  KSostream& operator<<(char value) { return write_scalars(&value, 1); }
  KSostream& operator<<(unsigned char value) { return write_scalars(&value, 1); }
  KSostream& operator<<(short value) { return write_scalars(&value, 1); }
  KSostream& operator<<(unsigned short value) { return write_scalars(&value, 1); }
  KSostream& operator<<(int value) { return write_scalars(&value, 1); }
  KSostream& operator<<(unsigned int value) { return write_scalars(&value, 1); }
  /// Only 32 bits of a `long` travel. Beware that `int64_t` and `size_t` select these two.
  KSostream& operator<<(long value) { return write_scalars(&value, 1); }
  KSostream& operator<<(unsigned long value) { return write_scalars(&value, 1); }
  KSostream& operator<<(long long value) { return write_scalars(&value, 1); }
  KSostream& operator<<(unsigned long long value) { return write_scalars(&value, 1); }
  KSostream& operator<<(float value) { return write_scalars(&value, 1); }
  KSostream& operator<<(double value) { return write_scalars(&value, 1); }
  KSostream& operator<<(long double value) { return write_scalars(&value, 1); }

  /// Writes the values without their count.
  template <base::StreamScalar T>
  KSostream& put(const T* values, unsigned int count) {
    if (count == 0) return *this;
    if constexpr (base::StreamByte<T>) {
      return write_raw(reinterpret_cast<const char*>(values), count);
    } else {
      return write_scalars(values, count);
    }
  }

  virtual KSostream& put(char c);

  // Character strings

  /// For `KSistream::operator>>(char*&)`. On `std::cout` and `std::cerr`, the bare text and a
  /// blank.
  virtual KSostream& operator<<(const char* text);

  /// For `KSistream::getCString`. Null counts as the empty text.
  virtual KSostream& putCString(const char* text);

  KSostream& operator<<(KSostream& (*manipulator)(KSostream&)) { return manipulator(*this); }

 protected:
  virtual KSostream& write_scalars(base::ScalarSource values, unsigned int count);
  virtual KSostream& write_raw(const char* bytes, unsigned int count);

 private:
  void write_class(const KSTypeInfo* type);

  /// The wrapped stream, or one that takes nothing.
  std::ostream& sink() const;

  std::ostream* _sink = nullptr;
  std::unique_ptr<KSOutTbl> _tables;
  /// Set during `write_out_of_turn`.
  ClassList* _named_out_of_turn = nullptr;
};

/// Writes a line end as a string.
KSostream& endl(KSostream& out);
