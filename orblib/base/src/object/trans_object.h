#pragma once

#include <iosfwd>

#include "orblib/base/src/object/type_info.h"

class KSistream;
class KSostream;

/// An object that can travel over an object stream. A concrete class also has a constructor from
/// a `KSistream`, a static `readFrom` that calls it, and a static `desc()` (see `base::describe`).
class KSTransObject {
 public:
  virtual ~KSTransObject() = default;

  /// Writes the fields, in the order in which the stream constructor reads them.
  virtual void write(KSostream& out) const = 0;
  virtual const KSTypeInfo* classInfo() const = 0;

  /// The readable form on `std::cout`; on any other stream, the fields in the text encoding.
  virtual void printOn(std::ostream& stream) const;

  /// The readable form; by default, the fields.
  virtual void prettyPrint(KSostream& out) const { write(out); }

  virtual void readFromStream(std::istream& /*stream*/) {}
};

/// Prints as the default `printOn` does.
std::ostream& operator<<(std::ostream& stream, const KSTransObject& object);
std::istream& operator>>(std::istream& stream, KSTransObject& object);

/// `object` when it is of the class `target` or derived from it, else null. The caller's place in
/// the source is accepted but not reported.
KSTransObject* KSSafeCast(const KSTypeInfo* target, KSTransObject* object, const char* file,
                          int line);
const KSTransObject* KSConstSafeCast(const KSTypeInfo* target, const KSTransObject* object,
                                     const char* file, int line);

namespace base {

/// The checked downcast, with its result converted: null for null and for another class.
template <class T>
T* object_cast(KSTransObject* object) {
  return static_cast<T*>(KSSafeCast(T::desc(), object, nullptr, 0));
}

template <class T>
const T* object_cast(const KSTransObject* object) {
  return static_cast<const T*>(KSConstSafeCast(T::desc(), object, nullptr, 0));
}

}  // namespace base
