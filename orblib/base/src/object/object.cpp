/*
 * Builds the KSObject type record on first use, and enters an object being read in its stream's
 * table.
 */
#include "orblib/base/src/object/object.h"

#include "orblib/base/src/streams/istream.h"

const KSTypeInfo& KSObject::class_info = *desc();

const KSTypeInfo* KSObject::desc() {
  static const base::Immortal<KSTypeInfo> record("KSObject", nullptr, nullptr);
  return &*record;
}

KSObject::KSObject(KSistream& in) { in.addToTbl(*this); }
