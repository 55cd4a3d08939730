// The operations that every object answers though no interface declares them.

#include <algorithm>
#include <iterator>

#include "orblib/CORBA/src/basic/implementation_def.h"
#include "orblib/CORBA/src/idl/invoke.h"
#include "orblib/CORBA/src/object/get_interface.h"
#include "orblib/CORBA/src/object/object.h"
#include "orblib/tav/src/adapter/giop_server.h"
#include "orblib/tav/src/adapter/skel_info.h"
#include "orblib/tav/src/core/orb.h"
#include "orblib/tav/src/stub/stub_info.h"

namespace {

/// Whether the type records of this process show that `own` is or inherits `asked`.
bool is_known_to_be(const char* own_id, const char* asked_id) {
  const CORBA_TypeInfo* const own = CORBA_TypeInfo::type_info(own_id);
  const CORBA_TypeInfo* const asked = CORBA_TypeInfo::type_info(asked_id);
  return own && asked && (*own == *asked || own->has_base(*asked));
}

CORBA::Boolean ask_is_a(CORBA_Object& proxy, const char* id) {
  // A failure of the question itself is the caller's business; not getting to ask it is a "no".
  bool asking = false;
  try {
    const CORBA_MarshalInBuffer_var reply = idl::await_results(proxy, [&] {
      asking = false;
      auto request = idl::build_request(proxy, "_is_a", true, id);
      asking = true;
      return request;
    });
    CORBA::Boolean answer = false;
    *reply >> answer;
    return answer;
  } catch (const CORBA_Exception&) {
    if (asking) throw;
    return false;
  }
}

CORBA_Object* resolve_for_clients(const char* name) {
  if (!TAVORB::_last_instance) throw CORBA_INITIALIZE();
  CORBA_Object_var found = TAVORB::_last_instance->resolve_initial_references(name);
  const TAVSkelInfo* const skel = found.get() ? found->_skel() : nullptr;
  if (skel && skel->adapters().empty()) throw CORBA_ORB_InvalidName();
  return found._retn();
}

bool same_reference(const IOP::IOR& a, const IOP::IOR& b) {
  return compare(a.type_id, b.type_id) == 0 &&
         std::equal(a.profiles.begin(), a.profiles.end(), b.profiles.begin(), b.profiles.end(),
                    [](const IOP::TaggedProfile& x, const IOP::TaggedProfile& y) {
                      return x.tag == y.tag && compare(x.profile_data, y.profile_data) == 0;
                    });
}

}  // namespace

CORBA::Boolean CORBA_Object::_is_a(const char* logical_type_id) {
  if (is_known_to_be(_repository_id(), logical_type_id)) return true;
  return _stub() ? ask_is_a(*this, logical_type_id) : false;
}

CORBA::Boolean CORBA_Object::_non_existent() {
  if (_is_local()) return false;
  try {
    return idl::invoke<CORBA::Boolean>(*this, "_non_existent");
  } catch (const CORBA_NO_PERMISSION&) {
    return false;
  } catch (const CORBA_SystemException&) {
    return true;
  }
}

CORBA_Object* CORBA_Object::_resolve_reference(const char* name) {
  if (_is_local()) return resolve_for_clients(name);
  try {
    return idl::invoke<CORBA_Object*>(*this, "_resolve_reference", name);
  } catch (const CORBA_BAD_PARAM&) {
    throw CORBA_ORB_InvalidName();
  }
}

CORBA::ULong CORBA_Object::_hash(CORBA::ULong maximum) {
  const CORBA::ULong value = CORBA::hash(_repository_id()) ^ CORBA::hash(_object_name());
  return maximum ? value % maximum : value;
}

CORBA::Boolean CORBA_Object::_is_equivalent(CORBA_Object* other) {
  if (other == this) return true;
  if (!other || !_stub() || !other->_stub()) return false;
  return same_reference(_stub()->bound_ior(), other->_stub()->bound_ior());
}

CORBA_ImplementationDef* CORBA_Object::_get_implementation() {
  if (!_is_local()) throw CORBA_NO_PERMISSION();
  const CORBA_ImplementationDef* const definition = _skel()->implementation();
  return definition ? definition->_copy() : nullptr;
}

// Their skeleton, which every interface inherits.
namespace {

template <class Argument>
Argument argument_in(TAVistream& in) {
  Argument argument{};
  in >> argument;
  return argument;
}

template <class Result>
void answer(CORBA_Object& servant, void* context, const Result& result) {
  *servant._prepare_reply(context) << result;
}

void __is_a(CORBA_Object& servant, TAVistream& in, void* context) {
  answer(servant, context, servant._is_a(argument_in<CORBA_String_var>(in)));
}

void __hash(CORBA_Object& servant, TAVistream& in, void* context) {
  answer(servant, context, servant._hash(argument_in<CORBA::ULong>(in)));
}

void __non_existent(CORBA_Object& servant, TAVistream&, void* context) {
  answer(servant, context, servant._non_existent());
}

void __bind(CORBA_Object& servant, TAVistream&, void* context) { servant._prepare_reply(context); }

/// Proxies send it one way, but a peer that waits must not be left waiting.
void __unbind(CORBA_Object& servant, TAVistream&, void* context) {
  const auto& request = *static_cast<const TAVGIOPServer::PrivData*>(context);
  if (request.request_header->response_expected) servant._prepare_reply(context);
}

void __resolve_reference(CORBA_Object& servant, TAVistream& in, void* context) {
  try {
    const CORBA_Object_var found = servant._resolve_reference(argument_in<CORBA_String_var>(in));
    answer(servant, context, found);
  } catch (const CORBA_ORB_InvalidName&) {
    throw CORBA_BAD_PARAM();
  }
}

template <void (*kBody)(CORBA_Object&, TAVistream&, void*)>
void method(void* servant, CORBA_MarshalInBuffer& in, CORBA_OctetSequence*, const char*,
            void* context) {
  kBody(*static_cast<CORBA_Object*>(servant), in, context);
}

constexpr CORBA_MethodDescription kMethods[] = {
    {"_is_a", method<__is_a>},
    {"_hash", method<__hash>},
    {"_non_existent", method<__non_existent>},
    {"_interface", method<idl::__get_interface>},
    {"__bind", method<__bind>},
    {"__unbind", method<__unbind>},
    {"_resolve_reference", method<__resolve_reference>},
};

const CORBA_TypeInfo skeleton("CORBA::Object", std::size(kMethods), kMethods);

}  // namespace
