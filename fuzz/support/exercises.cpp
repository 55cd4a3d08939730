/*
 * Puts a decoded value through printing, hashing, comparison and a write-read cycle. Steps that
 * may refuse a value run inside attempt, which catches CORBA exceptions alone, so the next step
 * still runs. An Any first exercises its own TypeCode, and both are written once per setting of
 * dii_compat. A CORBA_Object is written in the current setting only, and a KSTransObject goes
 * through encoded and decoded.
 */
#include "fuzz/support/exercises.h"

#include <sstream>

#include "fuzz/support/target.h"
#include "orblib/base/src/object/object.h"
#include "orblib/base/src/process/assertion.h"
#include "orblib/base/src/process/scope.h"
#include "orblib/base/src/streams/ipc_stream.h"
#include "orblib/corba.h"

namespace fuzz {
namespace {

template <class T>
void print(const T& value) {
  std::ostringstream text;
  TAVostream out(text);
  attempt([&] { pretty_print(out, value); });
  attempt([&] { out << value; });
}

/// False when the value is beyond the writer's limits. What was written must be readable.
template <class T, class Copy>
bool round_trip(const T& value, Copy& copy) {
  CORBA_MarshalOutBuffer out;
  if (!attempt([&] { out << value; })) return false;
  CORBA_MarshalInBuffer in(out.buffer(), out.length());
  const bool readable = attempt([&] { in >> copy; });
  // Leftover bytes mean that writer and reader disagree on the layout: with 12 bytes written and 8
  // read, remaining() is 4 and the assertion fails.
  TAV_ASSERT(readable && in.remaining() == 0);
  return true;
}

template <class Action>
void in_both_forms(Action action) {
  // The action must write and read within one call, so that both happen under the same setting.
  for (const CORBA::Boolean flat : {false, true}) {
    const base::ScopedValue form(TAVORBFactory::dii_compat, flat);
    action();
  }
}

void ask_accessors(CORBA_TypeCode& type) {
  for (CORBA::ULong i = 0; i < type.param_count(); ++i) {
    const CORBA_Any_var parameter = type.parameter(static_cast<CORBA::Long>(i));
  }
  // A kind without members may refuse even member_count(), so the loop's condition lies inside the
  // attempt too.
  attempt([&] {
    for (CORBA::ULong i = 0; i < type.member_count(); ++i) {
      type.member_name(i);
      // Types and labels are released at once, as the caller owns them. Enumerators have no type,
      // and only union members have a label.
      if (type.kind() != CORBA::tk_enum) CORBA::release(type.member_type(i));
      if (type.kind() == CORBA::tk_union) CORBA::release(type.member_label(i));
    }
  });
}

}  // namespace

void exercise(CORBA_TypeCode& type) {
  print(&type);
  ask_accessors(type);
  in_both_forms([&] {
    CORBA_TypeCode_var copy;
    if (!round_trip(&type, copy)) return;
    TAV_ASSERT(type.equal(copy));
    TAV_ASSERT(hash(&type) == hash(copy.in()));
  });
}

void exercise(const CORBA_Any& any) {
  exercise(any._type());
  print(any);
  attempt([&] {
    const CORBA_Any copy(any);
    // The kind is taken under the aliases, so an aliased reference type is exempt too. The hashes
    // must match even then.
    TAV_ASSERT(compare(any, copy) == 0 || any._type()._unaliased().kind() == CORBA::tk_objref);
    TAV_ASSERT(hash(any) == hash(copy));
  });
  in_both_forms([&] {
    CORBA_Any copy;
    // References compare by identity, so the two need not be equal.
    if (round_trip(any, copy)) attempt([&] { compare(any, copy); });
  });
}

void exercise(CORBA_Object* object) {
  std::ostringstream text;
  TAVostream out(text);
  _pretty_print(out, object);
  if (!object) return;
  object->_hash(0);
  object->_is_persistent();
  CORBA_Object_var copy;
  // A service's stand-in reads back as whichever servant its activator supplies.
  const bool stands_in = dynamic_cast<TAVImplHelper*>(object) != nullptr;
  if (round_trip(object, copy)) TAV_ASSERT(stands_in || object->_is_equivalent(copy));
}

void exercise(const KSTransObject& object) {
  std::ostringstream text;
  KSostream out(text);
  object.prettyPrint(out);
  out << &object;

  const std::unique_ptr<KSTransObject> copy = decoded(encoded(object));
  const auto* const original = base::object_cast<KSObject>(&object);
  const auto* const again = base::object_cast<KSObject>(copy.get());
  if (!original || !again) return;
  original->hash();
  original->compare(*again);
}

std::string encoded(const KSTransObject& object) {
  KSipcbuf buffer(1, 0);
  // The temporary stream is gone at the end of this statement, before the written bytes are copied
  // out.
  KSipcstream(&buffer) << &object;
  return {buffer.written().data(), buffer.written().size()};
}

std::unique_ptr<KSTransObject> decoded(std::string_view bytes) {
  KSipcbuf buffer(0, static_cast<int>(bytes.size()));
  buffer.received(bytes.copy(buffer.read_space().data(), bytes.size()));
  return std::unique_ptr<KSTransObject>(KSipcstream(&buffer).readTransObj());
}

}  // namespace fuzz
