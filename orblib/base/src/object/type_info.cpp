#include "orblib/base/src/object/type_info.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "orblib/base/src/object/type_dict.h"

KSTypeInfo::KSTypeInfo(const char* name, Reader reader, ...) : _name(name), _reader(reader) {
  std::va_list bases;
  va_start(bases, reader);
  while (const KSTypeInfo* base = va_arg(bases, const KSTypeInfo*)) _bases.push_back(base);
  va_end(bases);

  static const bool tracing = std::getenv("DEBUG_STATIC") != nullptr;
  if (tracing) trace();
  KSTypeDict::instance()->add(_name, this);
}

KSTypeInfo::~KSTypeInfo() { KSTypeDict::instance()->remove(_name); }

const KSTypeInfo* KSTypeInfo::typeInfo(const char* name) {
  return KSTypeDict::instance()->typeInfo(name);
}

KSTypeInfo::Reader KSTypeInfo::readFunc(const char* name) {
  const KSTypeInfo* type = typeInfo(name);
  return type ? type->_reader : nullptr;
}

int KSTypeInfo::hasBase(const KSTypeInfo& other) const {
  return std::any_of(_bases.begin(), _bases.end(), [&other](const KSTypeInfo* base) {
    return base == &other || base->hasBase(other);
  });
}

void KSTypeInfo::trace() const {
  if (_name) {
    std::printf("Static initializating class: %s\n", _name);
  } else {
    std::printf("Static initializing class: (null)\n");
  }
  if (_bases.empty()) {
    std::printf("The class is directly derived from KSTransObject\n\n");
    return;
  }
  std::printf("The class has the following base:\n");
  for (const KSTypeInfo* base : _bases) {
    if (base->_name) {
      std::printf("'%s'\n", base->_name);
    } else {
      std::printf("(null)\n");
    }
  }
  std::printf("\n");
}
