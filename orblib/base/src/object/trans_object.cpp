#include "orblib/base/src/object/trans_object.h"

#include "orblib/base/src/streams/ostream.h"

namespace {

bool is_instance(const KSTransObject* object, const KSTypeInfo* target) {
  if (!object || !target) return false;
  const KSTypeInfo* type = object->classInfo();
  return type == target || type->hasBase(*target);
}

}  // namespace

void KSTransObject::printOn(std::ostream& stream) const { stream << *this; }

std::ostream& operator<<(std::ostream& stream, const KSTransObject& object) {
  KSostream(stream).storeObject(object);
  return stream;
}

std::istream& operator>>(std::istream& stream, KSTransObject& object) {
  object.readFromStream(stream);
  return stream;
}

KSTransObject* KSSafeCast(const KSTypeInfo* target, KSTransObject* object, const char*, int) {
  return is_instance(object, target) ? object : nullptr;
}

const KSTransObject* KSConstSafeCast(const KSTypeInfo* target, const KSTransObject* object,
                                     const char*, int) {
  return is_instance(object, target) ? object : nullptr;
}
