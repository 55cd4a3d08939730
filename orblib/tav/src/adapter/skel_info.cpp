#include "orblib/tav/src/adapter/skel_info.h"

#include <ctime>

#include "orblib/CORBA/src/basic/implementation_def.h"
#include "orblib/CORBA/src/object/object_hooks.h"
#include "orblib/tav/src/adapter/activator_helper.h"
#include "orblib/tav/src/adapter/adapter.h"

namespace {

CORBA::ULong next_servant_number = 0;

}  // namespace

TAVSkelInfo::TAVSkelInfo(CORBA_Object* servant)
    : _servant(servant),
      _creation_time(static_cast<std::uint32_t>(std::time(nullptr))),
      _key_id(new TAVKeyId(next_servant_number++)) {}

TAVSkelInfo::~TAVSkelInfo() {
  deactivate();
  for (const auto& helper : std::exchange(_activator_helpers, {})) helper->target_destruct();
}

TAVSkelInfo& TAVSkelInfo::of(CORBA_Object* servant) {
  if (!servant || !servant->_skel()) throw CORBA_BAD_PARAM();
  return *servant->_skel();
}

void TAVSkelInfo::kind(Kind kind) {
  if (std::exchange(_kind, kind) != kind && _adapters.empty()) _full_id = nullptr;
}

void TAVSkelInfo::implementation(CORBA_ImplementationDef* adopted) {
  _implementation.reset(adopted);
}

TAVObjectId* TAVSkelInfo::full_id() {
  if (!_full_id) _full_id = make_full_id();
  return TAV_var<TAVObjectId>::share(_full_id.get()).release();
}

TAVObjectId* TAVSkelInfo::make_full_id() const {
  switch (_kind) {
    case kPersistent:
      return new TAVPersistentId(_servant->_repository_id(), _object_name);
    case kTransient:
      return new TAVTransientId(_servant->_repository_id(), _key_id->servant_number(),
                                _creation_time);
    case kService:
      return new TAVServiceId(_implementation->object_name(), _implementation->reference_data());
  }
  return nullptr;
}

void TAVSkelInfo::add_adapter(TAVAdapter* adapter) {
  _synchronised = static_cast<unsigned char>(adapter->number("OAsynch", _synchronised)) != 0;
  _adapters.push_back(adapter);
  if (!_type_info) _type_info = _servant->_type_info();
  _ior.reset();
}

void TAVSkelInfo::remove_adapter(TAVAdapter* adapter) {
  std::erase(_adapters, adapter);
  _ior.reset();
  if (!_adapters.empty()) return;
  deactivate();
  if (tav::ObjectHooks::deactivated) tav::ObjectHooks::deactivated(_servant);
}

void TAVSkelInfo::deactivate() {
  while (!_adapters.empty()) {
    TAVAdapter* const adapter = _adapters.front();
    try {
      adapter->deactivate_obj(_servant);
    } catch (...) {
      // Destructors come this way.
    }
    std::erase(_adapters, adapter);
  }
  for (const auto& helper : _activator_helpers) helper->clear_target();
}

void TAVSkelInfo::addActivatorHelper(TAVActivatorHelper* helper) {
  // Retired helpers have nothing more to hear, and would pile up on a servant that is reused.
  std::erase_if(_activator_helpers,
                [](const auto& held) { return held->state() == TAVActivatorHelper::DESTROYED; });
  _activator_helpers.push_back(TAV_var<TAVActivatorHelper>::share(helper));
}

void TAVSkelInfo::removeActivatorHelper(TAVActivatorHelper* helper) {
  std::erase_if(_activator_helpers, [&](const auto& held) { return held.get() == helper; });
}
