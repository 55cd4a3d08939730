/*
 * Holds both sides of an interface. A Sink method passes its operation's name and argument to
 * idl::invoke, and kMethods pairs the same names with pointers to the virtual methods, which on a
 * SinkServant lead to its overrides. serve_sinks announces two lasting servants and an activator
 * that makes further ones on demand.
 */
#include "fuzz/support/sink.h"

#include "fuzz/support/exercises.h"
#include "orblib/base/src/process/immortal.h"
#include "tests/support/probe/serving.h"

namespace fuzz {

using Activation::ImplStatusList;
using ObjLocation::DescSeqSeq;

const CORBA_TypeInfo Sink::_class_info = _describe("Sink", "IDL:Sink:1.0");

CORBA_Any* Sink::any(const CORBA_Any& value) {
  return idl::invoke<CORBA_Any*>(*this, "any", value);
}
CORBA_Object* Sink::reference(CORBA_Object* value) {
  return idl::invoke<CORBA_Object*>(*this, "reference", value);
}
DescSeqSeq* Sink::descriptions(const DescSeqSeq& value) {
  return idl::invoke<DescSeqSeq*>(*this, "descriptions", value);
}
ImplStatusList* Sink::statuses(const ImplStatusList& value) {
  return idl::invoke<ImplStatusList*>(*this, "statuses", value);
}

namespace {

// Each name must match the string given to idl::invoke above; the compiler does not compare them.
const CORBA_MethodDescription kMethods[] = {
    {"any", idl::serve<&Sink::any>},
    {"reference", idl::serve<&Sink::reference>},
    {"descriptions", idl::serve<&Sink::descriptions>},
    {"statuses", idl::serve<&Sink::statuses>},
};
const CORBA_TypeInfo kSkeleton("Sink", std::size(kMethods), kMethods);

/// Its servants last for one request.
struct SinkActivator : TAVEXT_Activator {
  CORBA_Object* activate(CORBA_ImplementationDef* impl) override {
    return new SinkServant(impl->object_name(), impl->reference_data());
  }
  // Drops the reference that activate obtained with new.
  void deactivate(CORBA_Object* servant, CORBA_ImplementationDef*) override {
    CORBA::release(servant);
  }
};

}  // namespace

CORBA_Any* SinkServant::any(const CORBA_Any& value) { return new CORBA_Any(value); }

CORBA_Object* SinkServant::reference(CORBA_Object* value) {
  exercise(value);
  // Null skips the call and is returned as null. Otherwise the result is a new reference to the
  // same object, so argument and result are released separately.
  if (value) value->_non_existent();
  return CORBA_Object::_duplicate(value);
}

DescSeqSeq* SinkServant::descriptions(const DescSeqSeq& value) { return new DescSeqSeq(value); }

ImplStatusList* SinkServant::statuses(const ImplStatusList& value) {
  return new ImplStatusList(value);
}

TAVSimpleAdapter& serve_sinks() {
  // The port is only what references say, so that seeds can name these very servants.
  TAVSimpleAdapter& adapter = probe::start_adapter({"-OAproxyPort", "1000"});
  // The adapter is given bare pointers and outlives this function, so the servants must too. The
  // second one has no name.
  static const base::Immortal<SinkServant> persistent("sink"), transient;
  static const base::Immortal<SinkActivator> activator;
  adapter.obj_is_ready(&*persistent);
  adapter.obj_is_ready(&*transient);
  // Without blocking, control returns to the caller, which can then feed requests to the adapter.
  adapter.impl_is_ready("sinks", &*activator, /*block=*/false);
  return adapter;
}

}  // namespace fuzz
