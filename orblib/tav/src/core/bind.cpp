// From an interface name, an object name and a host to an object reference.

#include "orblib/tav/src/adapter/adapter_factory.h"
#include "orblib/tav/src/adapter/skel_info.h"
#include "orblib/tav/src/core/orb.h"
#include "orblib/tav/src/core/orb_factory.h"
#include "orblib/tav/src/core/type_record.h"
#include "orblib/tav/src/iop/util.h"
#include "orblib/tav/src/settings/global_table.h"
#include "orblib/tav/src/stub/stub_info.h"

namespace {

/// The id under which objects of the interface are registered.
const char* id_of(const CORBA_TypeInfo& type) {
  return TAVORBFactory::back_compat ? type.interface_name() : type.repository_id();
}

/// A new reference to the servant of this process that fits the names, or nil. Only no host, the
/// loopback address or this host's own can be this process; an empty host names any host.
CORBA_Object* find_servant(const char* id, const char* object_name, const char* host) {
  if (host && !TAVUtil::is_this_host(host)) return nullptr;
  const CORBA_OctetSequence_var key = TAVPersistentId(id, object_name).convert();
  return TAVAdapterFactory::local_object(*key);
}

}  // namespace

CORBA_Object* TAVORB::bind(const char* interface_name, const char* object_name, const char* host,
                           const CORBA_BindOptions* options) {
  const CORBA_TypeInfo* type = CORBA_TypeInfo::type_info(interface_name);
  const char* const id = type ? id_of(*type) : interface_name;
  if (!type || !type->impl()->hasStubFactory()) type = CORBA_Object::_desc();

  CORBA_Object_var servant = find_servant(id, object_name, host);
  if (servant.get() && !servant->_skel()->intercepted()) return servant._retn();

  const CORBA_Object_var proxy = type->impl()->createStub();
  if (servant.get()) {
    proxy->_stub()->bind(servant.get());
  } else {
    const bool connect = !(options ? *options : TAVGlobalTable::_bindOptions).defer_binding;
    proxy->_stub()->bind(id, object_name, host, options, connect);
  }
  return type->impl()->wrap(proxy);
}
