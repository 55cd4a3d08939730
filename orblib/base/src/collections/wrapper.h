#pragma once

#include "orblib/base/src/object/ds_resource.h"

/// Lets any object of this process stand in a collection, by its address and without owning it.
/// It travels as a 32-bit handle that means something only here; an unknown handle reads as null.
class DSWrapper : public DSResource {
 public:
  static const KSTypeInfo& class_info;
  static const KSTypeInfo* desc();
  static KSTransObject* readFrom(KSistream& in) { return new DSWrapper(in); }
  const KSTypeInfo* classInfo() const override { return desc(); }

  explicit DSWrapper(void* address) : _address(address) {}
  explicit DSWrapper(KSistream& in);

  void* address() const { return _address; }

  void write(KSostream& out) const override;
  void prettyPrint(KSostream& out) const override;
  unsigned int hash() const override;
  int compare(const KSObject& other) const override;

 private:
  void* _address = nullptr;
};
