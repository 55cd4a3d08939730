// The members of TAVUtil that go between IORs and objects.
#include <string_view>

#include "orblib/CORBA/src/object/object.h"
#include "orblib/CORBA/src/object/object_impl.h"
#include "orblib/base/src/process/assertion.h"
#include "orblib/tav/src/adapter/adapter_factory.h"
#include "orblib/tav/src/adapter/skel_info.h"
#include "orblib/tav/src/core/type_record.h"
#include "orblib/tav/src/iop/util.h"
#include "orblib/tav/src/stub/stub_info.h"

namespace {

/// The interface that a reference claims, when this process knows it.
const CORBA_TypeInfo* claimed_type(const IOP::IOR& ior) {
  const char* id = ior.type_id;
  // A missing id, an empty one or "*" claims nothing, so the caller's expected type decides.
  if (!id || *id == '\0' || std::string_view(id) == "*") return nullptr;
  return CORBA_TypeInfo::type_info(id);
}

/// The record of the most derived interface for which a proxy can be made.
TAVTypeInfo& proxy_type(const IOP::IOR& ior, const CORBA_TypeInfo& expected) {
  const CORBA_TypeInfo* claimed = claimed_type(ior);
  // The claim wins only if it derives from the expected interface. An unrelated or unknown one is
  // ignored, so the proxy still fits what the caller asked for.
  TAVTypeInfo* record = (claimed && claimed->has_base(expected) ? *claimed : expected).impl();
  // Without a stub factory the proxy falls back to plain CORBA_Object.
  return record && record->hasStubFactory() ? *record : *CORBA_Object::_desc()->impl();
}

}  // namespace

// The caller owns the result, a copy of the proxy's bound IOR or of the servant's own. Nil, or an
// object with neither stub nor skeleton, raises CORBA_BAD_PARAM.
IOP::IOR* TAVUtil::to_ior(CORBA_Object* object) {
  if (object && object->_stub()) return new IOP::IOR(object->_stub()->bound_ior());
  if (object && object->_skel()) return new IOP::IOR(*object->_skel()->get_ior());
  throw CORBA_BAD_PARAM();
}

CORBA_Object* TAVUtil::convert(const IOP::IOR& ior, const CORBA_TypeInfo* type,
                               CORBA::Boolean connect, CORBA::Boolean check_address,
                               CORBA::Boolean no_local) {
  // An IOR without profiles is the nil reference.
  if (ior.profiles.length() == 0) return nullptr;
  CORBA_Object_var localObject =
      no_local ? nullptr : TAVAdapterFactory::object_at(ior, check_address);
  if (localObject.get()) {
    TAV_ASSERT(localObject->_object_impl()->skel != 0);
    // The servant itself is the result, with no stub between. An intercepted one goes on to get a
    // proxy bound to it.
    if (!localObject->_skel()->intercepted()) return localObject._retn();
  }

  TAVTypeInfo& record = proxy_type(ior, type ? *type : *CORBA_Object::_desc());
  const CORBA_Object_var proxy = record.createStub();
  if (localObject.get()) {
    proxy->_stub()->bind(localObject.get());
  } else {
    proxy->_stub()->bind(ior, connect);
  }
  return record.wrap(proxy);
}
