#pragma once

#include <vector>

#include "orblib/base/src/process/immortal.h"

class KSistream;
class KSTransObject;

/// The run-time record of a serialisable class. Constructing it registers it under its name, so it
/// must last as long as the process reads objects; of two with one name the first counts.
class KSTypeInfo {
 public:
  /// Makes a new object from a stream.
  using Reader = KSTransObject* (*)(KSistream&);

  /// Keeps `name` without copying it. `reader` is null for a class that is never read as such.
  /// The further arguments are the bases, as `const KSTypeInfo*`, closed by `nullptr`.
  KSTypeInfo(const char* name, Reader reader, ...);
  KSTypeInfo(const KSTypeInfo&) = delete;
  KSTypeInfo& operator=(const KSTypeInfo&) = delete;
  virtual ~KSTypeInfo();

  /// Null when no class has that name.
  static const KSTypeInfo* typeInfo(const char* name);
  /// Null when no class has that name, or it has no reader.
  static Reader readFunc(const char* name);

  const char* name() const { return _name; }
  Reader reader() const { return _reader; }

  /// Whether `other` is a direct or indirect base. No class is its own base.
  int hasBase(const KSTypeInfo& other) const;

 private:
  void trace() const;

  const char* _name;
  Reader _reader;
  std::vector<const KSTypeInfo*> _bases;
};

namespace base {

/// The body of `Class::desc()`: its record, made on first use, with `Class::readFrom` as the reader
/// if there is one. Defining `Class::class_info = *desc()` then registers the class at start-up.
template <class Class, class Base>
const KSTypeInfo* describe(const char* name) {
  KSTypeInfo::Reader reader = nullptr;
  if constexpr (requires { &Class::readFrom; }) reader = &Class::readFrom;
  static const Immortal<KSTypeInfo> record(name, reader, Base::desc(), nullptr);
  return &*record;
}

}  // namespace base
