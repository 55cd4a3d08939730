#pragma once

#include "orblib/base/src/collections/assoc.h"
#include "orblib/base/src/collections/set.h"

/// A map: a set whose elements are all `DSAssoc` pairs. An absent key gives null or 0.
class DSDictionary : public DSSet {
 public:
  static const KSTypeInfo& class_info;
  static const KSTypeInfo* desc();
  static KSTransObject* readFrom(KSistream& in) { return new DSDictionary(in); }
  const KSTypeInfo* classInfo() const override { return desc(); }

  explicit DSDictionary(unsigned int request = 16) : DSSet(request) {}
  /// An element that is not a pair fails the read.
  explicit DSDictionary(KSistream& in) : DSSet(in, read_elements<DSAssoc>) {}

  /// Both refuse an object whose class is not exactly `DSAssoc`.
  DSResource* add(DSResource& object) override;
  int remove(const DSResource& object) override;

  /// Gives the new pair. When the key is present, gives null and keeps the old pair; `key` and
  /// `value` then die unless someone references them.
  virtual DSAssoc* addAssoc(DSResource& key, DSResource& value);

  virtual DSAssoc* assocAt(const DSResource& key) const;
  virtual DSResource* atKey(const DSResource& key) const;
  virtual int includesKey(const DSResource& key) const { return assocAt(key) != nullptr; }
  virtual int removeKey(const DSResource& key);
  /// Takes out the pair that has the key of `pair`.
  virtual int removeAssoc(const DSAssoc& pair) { return DSSet::remove(pair); }

  /// Counts values, not keys.
  unsigned int occurrencesOf(const DSResource& object) const override;

  /// By size, then by keys and values in the order of the walk.
  int compare(const KSObject& other) const override;
};
