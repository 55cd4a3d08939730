// How an adapter's servants and definitions become known to the agents, and are forgotten again.

#include <vector>

#include "orblib/base/src/agent/user.h"
#include "orblib/base/src/process/assertion.h"
#include "orblib/tav/src/adapter/adapter.h"
#include "orblib/tav/src/adapter/skel_info.h"
#include "orblib/tav/src/core/orb_factory.h"
#include "orblib/tav/src/core/type_record.h"
#include "orblib/tav/src/iop/util.h"
#include "orblib/tav/src/locator/location.h"
#include "orblib/tav/src/locator/names.h"

namespace {

TAVSkelInfo& record_of(CORBA_Object* obj) {
  TAVSkelInfo* const skel = obj->_skel();
  TAV_ASSERT(skel != NULL);
  return *skel;
}

TAVUniqueId number_of(const TAVSkelInfo& skel) {
  return TAVUniqueId(static_cast<const TAVKeyId*>(skel.key_id())->servant_number());
}

/// Raises CORBA_INV_OBJREF without a readable IIOP profile.
DSAddr address_in(const IOP::IOR& ior) {
  IIOP::ProfileBody body;
  TAVUtil::convert(ior, body);
  return {body.port, body.host.in()};
}

DSAddr address_or_this_host(const IOP::IOR& ior) {
  try {
    return address_in(ior);
  } catch (const CORBA_Exception&) {
    return {0, TAVUtil::reachable_address()};
  }
}

base::Ref<DSName> payload_of(const IOP::IOR& ior) {
  const CORBA_String_var text = TAVUtil::to_string(ior);
  return base::make_ref<DSName>(text.in(), DS_ARG_NAME, DS_SVC_OBJREF);
}

/// What clients may ask for in place of the interface: older ones use its name.
std::vector<const char*> ids_of(const CORBA_TypeInfo& type) {
  if (TAVORBFactory::back_compat) return {type.repository_id(), type.interface_name()};
  return {type.repository_id()};
}

std::vector<std::string> name_forms(const char* host, const char* id, const char* object_name,
                                    const char* separator) {
  std::vector names{tav::agent_name(nullptr, id, nullptr, separator),
                    tav::agent_name(host, id, nullptr, separator)};
  if (tav::is_given(object_name)) {
    names.push_back(tav::agent_name(host, id, object_name, separator));
    names.push_back(tav::agent_name(nullptr, id, object_name, separator));
  }
  return names;
}

}  // namespace

TAVLocation::Advertisement::Advertisement(const IOP::IOR& ior, const CORBA_TypeInfo* interface,
                                          const char* name)
    : type(interface),
      object_name(name),
      address(address_or_this_host(ior)),
      payload(payload_of(ior)) {}

void TAVLocation::register_object(CORBA_Object* obj) {
  TAVSkelInfo& skel = record_of(obj);
  // First, since a servant that is ready nowhere becomes ready, and is advertised, on the way.
  const IOP::IOR& ior = *skel.get_ior();
  const TAVUniqueId number = number_of(skel);
  if (!_advertised.includesKey(number)) {
    _advertised.add(number, {ior, obj->_type_info(), obj->_object_name()});
  }
  const Advertisement ad = _advertised.atKey(number);
  _register_type(ad.type, ad.object_name, DS_SVC_PROVIDER, ad.address, obj, ad.payload.get());
}

void TAVLocation::unregister_object(CORBA_Object* obj) {
  TAVSkelInfo& skel = record_of(obj);
  const TAVUniqueId number = number_of(skel);
  const Advertisement ad =
      _advertised.includesKey(number)
          ? _advertised.removeKey(number)
          : Advertisement(*skel.get_ior(), obj->_type_info(), obj->_object_name());
  _unregister_type(ad.type, ad.object_name, DS_SVC_PROVIDER, ad.address, obj, ad.payload.get());
}

void TAVLocation::_register_type(const CORBA_TypeInfo* type, const char* object_name,
                                 DSServiceType service_type, const DSAddr& address,
                                 CORBA_Object* obj, DSResource* payload) {
  if (*type == *CORBA_Object::_desc()) return;
  if (const TAVEXT_CreationImplDef_var claimed = _informOAD(type, obj, true); claimed.get()) {
    leave_to_oad(record_of(obj), *claimed);
  } else {
    for (const char* id : ids_of(*type)) {
      _register_impl(id, object_name, service_type, address, payload, tav::kNameSeparator);
    }
  }
  for (const CORBA_TypeInfo* base : type->impl()->bases()) {
    _register_type(base, object_name, service_type, address, obj, payload);
  }
}

void TAVLocation::_unregister_type(const CORBA_TypeInfo* type, const char* object_name,
                                   DSServiceType service_type, const DSAddr& address,
                                   CORBA_Object* obj, DSResource* payload) {
  if (*type == *CORBA_Object::_desc()) return;
  CORBA::release(_informOAD(type, obj, false));
  for (const char* id : ids_of(*type)) {
    _unregister_impl(id, object_name, service_type, address, payload, tav::kNameSeparator);
  }
  for (const CORBA_TypeInfo* base : type->impl()->bases()) {
    _unregister_type(base, object_name, service_type, address, obj, payload);
  }
}

void TAVLocation::_register_impl(const char* id, const char* object_name,
                                 DSServiceType service_type, const DSAddr& address,
                                 DSResource* payload, const char* separator) {
  tell_agent(&DSUser::registerProvider, id, object_name, service_type, address, payload, separator);
}

void TAVLocation::_unregister_impl(const char* id, const char* object_name,
                                   DSServiceType service_type, const DSAddr& address,
                                   DSResource* payload, const char* separator) {
  tell_agent(&DSUser::removeProvider, id, object_name, service_type, address, payload, separator);
}

void TAVLocation::register_impl(CORBA_ImplementationDef* impl) {
  tell_agent(&DSUser::registerProvider, impl);
}

void TAVLocation::unregister_impl(CORBA_ImplementationDef* impl) {
  tell_agent(&DSUser::removeProvider, impl);
}

void TAVLocation::tell_agent(AgentRequest request, const char* id, const char* object_name,
                             DSServiceType service_type, const DSAddr& address, DSResource* payload,
                             const char* separator) {
  if (!agent_lookup()) return;
  for (const std::string& name : name_forms(address.ntoa(), id, object_name, separator)) {
    DSUser* const user = DSUser::instance(1);
    if (!user) return;
    const DSName service(name.c_str(), DS_ARG_NAME, service_type, payload);
    (user->*request)(base::make_ref<DSProvider>(service, address).get());
  }
}

void TAVLocation::tell_agent(AgentRequest request, const CORBA_ImplementationDef* impl) {
  if (!impl || !_adapter) throw CORBA_BAD_PARAM();
  const CORBA_TypeInfo* const type = CORBA_TypeInfo::type_info(impl->interface_name());
  const char* const id = type ? type->repository_id() : impl->interface_name();
  const CORBA_OctetSequence_var key = TAVUtil::make_persistent_key(id, impl->object_name());
  IOP::IOR ior;
  ior.type_id = id;
  ior.profiles.append(*IOP::TaggedProfile_var(_adapter->profile(key)));

  const DSAddr address = address_in(ior);
  const base::Ref<DSName> payload = payload_of(ior);
  const auto tell_of = [&](const char* interface) {
    tell_agent(request, interface, impl->object_name(), DS_SVC_PROVIDER, address, payload.get(),
               tav::kNameSeparator);
  };
  tell_of(id);
  if (!TAVORBFactory::back_compat) return;
  const CORBA_String_var interface_name = TAVUtil::repid_to_ifname(id);
  if (tav::is_given(interface_name)) tell_of(interface_name);
}
