// Reading the object-graph encoding, which is the same in both forms of stream.
#include "orblib/base/src/streams/istream.h"

#include <iostream>

#include "orblib/base/src/process/printable.h"
#include "orblib/base/src/process/scope.h"
#include "orblib/base/src/streams/in_table.h"
#include "orblib/base/src/streams/markers.h"

namespace {

/// With its terminator.
constexpr std::size_t kClassNameSize = 256;

}  // namespace

struct KSistream::Reference {
  enum class Kind { kNew, kShareable, kUnshareable };

  KSTransObject* object = nullptr;
  Kind kind = Kind::kNew;
};

const char* const KSistream::_class_name = "KSistream";

KSistream::KSistream() : _tables(std::make_unique<KSInTbl>()) {}

KSistream::KSistream(std::istream& source) : KSistream() { _source = &source; }

KSistream::~KSistream() = default;

int KSistream::addToTbl(KSTransObject& object) { return _tables->add(&object); }

void KSistream::count_text(std::size_t size) { _tables->add_text(size); }

void KSistream::clearInClassTbl() { _tables->clearClassTable(); }

void KSistream::clearInObjTbl() { _tables->clearObjectTable(); }

KSTransObject* KSistream::readTransObj() { return read_reference().object; }

KSTransObject* KSistream::readObject(const KSTypeInfo* type) {
  return type && type->reader() ? type->reader()(*this) : nullptr;
}

base::Ref<KSResource> KSistream::read_resource(const KSTypeInfo* wanted, Null null) {
  const auto [object, kind] = read_reference();
  if (!object) {
    if (null == Null::kRefused) fail();
    return {};
  }
  base::Ref<KSResource> accepted;
  if (kind != Reference::Kind::kUnshareable && KSSafeCast(wanted, object, __FILE__, __LINE__)) {
    accepted.reset(dynamic_cast<KSResource*>(object));
  }
  if (!accepted) fail();
  if (kind == Reference::Kind::kNew) _tables->retain(object);
  return accepted;
}

KSistream::Reference KSistream::read_reference() {
  char marker = '\0';
  *this >> marker;
  switch (marker) {
    case base::kNamedClassMarker:
      return {read_new_object(read_class_name())};
    case base::kNumberedClassMarker:
      return {read_new_object(read_class_number())};
    case base::kBackReferenceMarker:
      return read_back_reference();
    default:
      std::cerr << "KSistream::readObject: Error reading Object from  stream. Make sure your "
                   "'write' function and constructor from stream are correct\n"
                << std::flush;
      fail();
      return {};
  }
}

KSistream::Reference KSistream::read_back_reference() {
  int number = -1;
  *this >> number;
  const KSInTbl::Entry* entry = _tables->refer_to(number);
  if (!entry) {
    fail();
    return {};
  }
  return {entry->object,
          entry->shareable ? Reference::Kind::kShareable : Reference::Kind::kUnshareable};
}

const KSTypeInfo* KSistream::read_class_name() {
  std::string name;
  if (!read_text(name, kClassNameSize) || name == base::kNullClassName) return nullptr;
  const KSTypeInfo* type = KSTypeInfo::typeInfo(name.c_str());
  if (!type) {
    std::cerr << "KSistream::readObject: Received Object of class '" << base::printable(name)
              << "', but this class is not linked in\n"
              << std::flush;
    fail();
    return nullptr;
  }
  _tables->add_class(type);
  return type;
}

const KSTypeInfo* KSistream::read_class_number() {
  int number = -1;
  *this >> number;
  const KSTypeInfo* type = _tables->class_at(number);
  if (!type) {
    std::cerr << "KSistream::readObject. Internal Error reading class '" << number << "'\n"
              << std::flush;
    fail();
  }
  return type;
}

KSTransObject* KSistream::read_new_object(const KSTypeInfo* type) {
  if (!type) return nullptr;
  KSTransObject* object = nullptr;
  if (_tables->can_nest()) {
    const base::ScopedValue tolerance_ends_with_object(_tolerant, _tolerant);
    _tables->incObjectLevel();
    const base::ScopeExit leave_level([this] { _tables->decObjectLevel(); });
    const KSInTbl::Mark mark = _tables->begin_object();
    object = readObject(type);
    _tables->finish_object(mark, object);
  }
  if (!object) fail();
  return object;
}
