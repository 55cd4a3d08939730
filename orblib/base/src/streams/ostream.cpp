// Writing the object-graph encoding, which is the same in both forms of stream.
#include "orblib/base/src/streams/ostream.h"

#include <iostream>

#include "orblib/base/src/process/scope.h"
#include "orblib/base/src/streams/markers.h"
#include "orblib/base/src/streams/out_table.h"

const char* const KSostream::_class_name = "KSostream";

KSostream::KSostream() : _tables(std::make_unique<KSOutTbl>()) {}

KSostream::KSostream(std::ostream& sink) : KSostream() { _sink = &sink; }

KSostream::~KSostream() = default;

void KSostream::clearOutClassTbl() { _tables->clearClassTable(); }

void KSostream::clearOutObjTbl() { _tables->clearObjectTable(); }

KSostream& KSostream::writeTransObj(const KSTransObject* object) {
  if (!object) return (*this << base::kNamedClassMarker).putCString(base::kNullClassName);

  _tables->incObjectLevel();
  const base::ScopeExit leave_level([this] { _tables->decObjectLevel(); });
  int number = 0;
  if (!_tables->add(*object, number)) return *this << base::kBackReferenceMarker << number;
  write_class(object->classInfo());
  storeObject(*object);
  return *this;
}

void KSostream::write_class(const KSTypeInfo* type) {
  int number = _tables->class_number(type);
  if (number >= 0) {
    *this << base::kNumberedClassMarker << number;
    return;
  }
  (*this << base::kNamedClassMarker).putCString(type->name());
  if (_named_out_of_turn) {
    _named_out_of_turn->push_back(type);
  } else {
    _tables->addClass(type, number);
  }
}

KSostream& KSostream::operator<<(const KSTransObject& object) {
  int number = 0;
  _tables->add(object, number);
  storeObject(object);
  return *this;
}

void KSostream::storeObject(const KSTransObject& object) {
  if (_sink == &std::cout) {
    object.prettyPrint(*this);
  } else {
    object.write(*this);
  }
}

KSostream::ClassList KSostream::write_out_of_turn(const KSTransObject& object) {
  ClassList named;
  const base::ScopedValue collecting(_named_out_of_turn, &named);
  writeTransObj(&object);
  return named;
}

void KSostream::take_turn(const ClassList& named) {
  for (const KSTypeInfo* type : named) _tables->count_naming(type);
}

KSostream& endl(KSostream& out) { return out << "\n"; }
