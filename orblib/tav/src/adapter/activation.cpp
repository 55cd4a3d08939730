// The adapter's side of servants that are built on demand.

#include "orblib/CORBA/src/basic/implementation_def.h"
#include "orblib/base/src/process/scope.h"
#include "orblib/tav/src/adapter/activator_helper.h"
#include "orblib/tav/src/adapter/adapter.h"
#include "orblib/tav/src/adapter/servant_table.h"

namespace {

using ImplHelper_var = idl::Holder<TAVImplHelper>;
using ActivatorHelper_var = TAV_var<TAVActivatorHelper>;

TAVImplHelper* share(TAVImplHelper* helper) {
  helper->_ref();
  return helper;
}

}  // namespace

void TAVAdapter::impl_is_ready(const char* service, TAVEXT_Activator* activator,
                               unsigned char block) {
  TAVEXT_ActivationImplDef definition(TAVImplHelper::kAnyInterface, service, CORBA_OctetSequence(),
                                      activator);
  obj_is_ready(nullptr, &definition);
  if (block) impl_is_ready(nullptr);
}

void TAVAdapter::helper_is_ready(TAVImplHelper* helper) {
  const ImplHelper_var adopted = helper;
  for (TAVAdapter* child : std::vector(_children)) {
    child->helper_is_ready(share(helper));
  }
  register_helper(helper);
}

void TAVAdapter::_register_impl(CORBA_ImplementationDef* impl) {
  if (!impl) throw CORBA_BAD_PARAM();
  register_helper(ImplHelper_var(new TAVImplHelper(impl)));
}

void TAVAdapter::register_helper(TAVImplHelper* helper) {
  if (_helpers->implementations.includesKey(helper->id())) return;
  _register_object(helper);
  _helpers->implementations.add(helper->id(), share(helper));
  announce(helper);
}

void TAVAdapter::deactivate_impl(CORBA_ImplementationDef* impl) {
  if (!impl) throw CORBA_BAD_PARAM();
  flush();
  for (TAVAdapter* child : std::vector(_children)) child->deactivate_impl(impl);
  const ImplHelper_var helper = _helpers->implementations.removeKey(*TAVImplHelper::id_of(*impl));
  retire_activator_helpers(helper);
  unregister_object(helper);
}

void TAVAdapter::retire_activator_helpers(const TAVImplHelper* helper) {
  std::vector<ActivatorHelper_var> leaving;
  for (const auto& entry : _helpers->activators) {
    if (!helper || entry.value->activates_through(helper)) {
      leaving.push_back(ActivatorHelper_var::share(entry.value.get()));
    }
  }
  for (const ActivatorHelper_var& each : leaving) each->retire();
}

void TAVAdapter::remove_activator_helper(TAVServiceId* id, TAVActivatorHelper* helper) {
  const ActivatorHelper_var* held = _helpers->activators.find(*id);
  if (held && held->get() == helper) _helpers->activators.removeKey(*id);
}

// The helper of `id`, ACTIVE or INACTIVE; null when the service has no activator here.
ActivatorHelper_var TAVAdapter::activator_helper(TAVServiceId& id) {
  if (const ActivatorHelper_var* held = _helpers->activators.find(id)) {
    TAVActivatorHelper* helper = held->get();
    const auto state = helper->state();
    if (state == TAVActivatorHelper::ACTIVE || state == TAVActivatorHelper::INACTIVE) {
      return ActivatorHelper_var::share(helper);
    }
    // Its servant was deactivated but lives on. The id starts afresh without it.
    helper->retire();
  }
  TAVServiceId service(id.service_name());
  const ImplHelper_var* implementation = _helpers->implementations.find(service);
  if (!implementation) return nullptr;
  ActivatorHelper_var helper = new TAVActivatorHelper(id, *implementation, *this);
  _helpers->activators.add(*helper->id(), ActivatorHelper_var::share(helper.get()));
  return helper;
}

void TAVAdapter::register_service(TAVServiceId& id, CORBA_Object* servant) {
  const ActivatorHelper_var helper = activator_helper(id);
  if (!helper) throw CORBA_BAD_PARAM();
  if (helper->state() == TAVActivatorHelper::INACTIVE) helper->_activate(servant);
}

void TAVAdapter::unregister_service(TAVServiceId& id, CORBA_Object* servant) {
  const ActivatorHelper_var* held = _helpers->activators.find(id);
  if (held && (*held)->serves(servant)) (*held)->deactivate();
}

CORBA_Object* TAVAdapter::_service_object_at(TAVServiceId* id) {
  const ActivatorHelper_var helper = activator_helper(*id);
  if (!helper) return nullptr;
  // Peers can make ids up, so one that got no servant leaves nothing behind.
  const base::ScopeExit drop_failed([&] {
    if (helper->state() == TAVActivatorHelper::INACTIVE) helper->retire();
  });
  return helper->activate(id->service_id());
}
