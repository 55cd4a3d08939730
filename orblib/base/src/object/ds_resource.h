#pragma once

#include "orblib/base/src/object/object.h"
#include "orblib/base/src/object/resource.h"

/// A counted serialisable object: the base of the agent protocol's records, messages and
/// collections. Unless its class overrides `compare`, it is equal to nothing, not even itself.
class DSResource : public KSObject, public KSResource {
 public:
  static const KSTypeInfo& class_info;
  static const KSTypeInfo* desc();
  const KSTypeInfo* classInfo() const override { return desc(); }

  DSResource() = default;
  explicit DSResource(KSistream& in) : KSObject(in) {}
  DSResource(const DSResource&) = default;
  DSResource& operator=(const DSResource&) = default;
  /// Warns on standard output when more than one reference is still held.
  ~DSResource() override;

  void write(KSostream& /*out*/) const override {}
  void prettyPrint(KSostream& /*out*/) const override {}
  unsigned int hash() const override { return 0; }
  int compare(const KSObject& /*other*/) const override { return -1; }
  virtual void copyFrom(KSistream& /*in*/) {}
};
