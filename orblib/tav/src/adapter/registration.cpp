// How servants enter and leave an adapter.

#include <memory>

#include "orblib/base/src/process/assertion.h"
#include "orblib/base/src/process/scope.h"
#include "orblib/tav/src/adapter/adapter.h"
#include "orblib/tav/src/adapter/impl_helper.h"
#include "orblib/tav/src/adapter/servant_table.h"

void TAVAdapter::obj_is_ready(CORBA_Object* obj, CORBA_ImplementationDef* impl) {
  if (!obj) {
    if (!impl) throw CORBA_BAD_PARAM();
    helper_is_ready(new TAVImplHelper(impl));
    return;
  }
  for (TAVAdapter* child : std::vector(_children)) child->obj_is_ready(obj, impl);
  _register_object(obj);
  announce(obj);
}

void TAVAdapter::_register_object(CORBA_Object* obj) {
  TAVSkelInfo& skel = TAVSkelInfo::of(obj);
  if (_servants->contains(skel)) return;
  const TAV_var<TAVObjectId> fullId =
      skel.kind() == TAVSkelInfo::kPersistent ? nullptr : skel.full_id();
  TAV_ASSERT(!fullId || fullId->type() == TAVObjectId::ID_TRANSIENT ||
             fullId->type() == TAVObjectId::ID_SERVICE);
  _servants->add(skel);
  // A service servant that finds no activator here stays under its short id, so it must leave
  // again when it is destroyed.
  skel.add_adapter(this);
  if (fullId && fullId->type() == TAVObjectId::ID_SERVICE) {
    register_service(static_cast<TAVServiceId&>(*fullId), obj);
  }
}

void TAVAdapter::announce(CORBA_Object* obj) {
  if (_delay_registration || obj->_skel()->kind() != TAVSkelInfo::kPersistent) return;
  // A BOA_init from within the dispatcher may switch the locator off meanwhile.
  if (const auto locator = TAV_var<tav::Locator>::share(_locator.get())) {
    locator->register_object(obj);
  }
}

void TAVAdapter::deactivate_obj(CORBA_Object* obj) {
  if (!obj) throw CORBA_BAD_PARAM();
  if (_state != State::kTerminated) flush();
  for (TAVAdapter* child : std::vector(_children)) child->deactivate_obj(obj);
  try {
    unregister_object(obj);
  } catch (const CORBA_Exception&) {
    // A proxy was never ready, and a servant is gone even when the agents have not heard so.
  }
}

void TAVAdapter::unregister_object(CORBA_Object* obj) {
  TAVSkelInfo& skel = TAVSkelInfo::of(obj);
  if (!_servants->contains(skel)) return;
  const tav::ServantTable::Entry entry = _servants->remove(skel);
  // Last, since the locator withdraws the reference that this adapter gave the servant.
  const base::ScopeExit leave([&] { skel.remove_adapter(this); });

  if (entry.kind == TAVSkelInfo::kService) {
    unregister_service(static_cast<TAVServiceId&>(*entry.full_id), obj);
  } else if (entry.kind == TAVSkelInfo::kPersistent && _state != State::kTerminated) {
    if (const auto locator = TAV_var<tav::Locator>::share(_locator.get())) {
      locator->unregister_object(obj);
    }
  }
}

unsigned char TAVAdapter::is_registered(CORBA_Object* obj) {
  const TAVSkelInfo& skel = TAVSkelInfo::of(obj);
  return skel.kind() == TAVSkelInfo::kTransient && _servants->contains(skel);
}

TAVList<CORBA_Object*>* TAVAdapter::persistent_objects() {
  auto list = std::make_unique<TAVList<CORBA_Object*>>();
  for (const TAVSkelInfo* skel : _servants->servants()) {
    if (skel->servant()->_is_persistent()) list->add(skel->servant());
  }
  for (CORBA_Object* servant : *list) servant->_ref();
  return list.release();
}
