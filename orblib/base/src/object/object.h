#pragma once

#include "orblib/base/src/object/hash.h"
#include "orblib/base/src/object/trans_object.h"

/// A serialisable object that can be hashed and compared.
class KSObject : public KSTransObject {
 public:
  static const KSTypeInfo& class_info;
  static const KSTypeInfo* desc();
  const KSTypeInfo* classInfo() const override { return desc(); }

  KSObject() = default;
  /// Gives the object its number in the stream, before any of its fields is read.
  explicit KSObject(KSistream& in);

  virtual unsigned int hash() const = 0;

  /// A wider hash, for indexes whose order nobody sees: objects that are equal share it, and
  /// objects that share `hash` seldom do. Classes whose `hash` is weaker than their `compare`
  /// override it; the others give their `hash`.
  virtual std::size_t fingerprint() const { return hash(); }

  /// Negative, 0 or positive, as `strcmp`. Never 0 for an object of an unrelated class.
  virtual int compare(const KSObject& other) const = 0;

  /// Whether both are of exactly the same class and compare 0.
  virtual int isEqual(const KSObject& other) const {
    return classInfo() == other.classInfo() && compare(other) == 0;
  }

  virtual int isSame(const KSObject& other) const { return this == &other; }

  virtual bool operator==(const KSObject& other) const { return isEqual(other) != 0; }
  virtual bool operator!=(const KSObject& other) const { return isEqual(other) == 0; }
};
