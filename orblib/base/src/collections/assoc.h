#pragma once

#include "orblib/base/src/object/ds_resource.h"

/// A key and a value, with one reference on each. It hashes and compares as its key, so in a set a
/// bare key finds its pair.
class DSAssoc : public DSResource {
 public:
  static const KSTypeInfo& class_info;
  static const KSTypeInfo* desc();
  static KSTransObject* readFrom(KSistream& in) { return new DSAssoc(in); }
  const KSTypeInfo* classInfo() const override { return desc(); }

  /// A pair without a key, which is equal to nothing.
  DSAssoc() = default;
  DSAssoc(DSResource& key, DSResource& value) : _key(&key), _value(&value) {}
  /// A null key or value fails the read.
  explicit DSAssoc(KSistream& in);
  ~DSAssoc() override;

  DSResource* key() const { return _key.get(); }
  DSResource* value() const { return _value.get(); }

  void write(KSostream& out) const override;
  void prettyPrint(KSostream& out) const override;
  unsigned int hash() const override { return _key ? _key->hash() : 0; }
  std::size_t fingerprint() const override { return _key ? _key->fingerprint() : 0; }
  int isEqual(const KSObject& other) const override { return _key && other.isEqual(*_key); }
  int compare(const KSObject& other) const override { return _key ? other.compare(*_key) : -1; }

 private:
  base::Ref<DSResource> _key;
  base::Ref<DSResource> _value;
};
