// What a reference's calls carry, and how they reach its stub record or its server.

#include "orblib/CORBA/src/object/object.h"
#include "orblib/tav/src/adapter/giop_server.h"
#include "orblib/tav/src/core/orb.h"
#include "orblib/tav/src/settings/global_table.h"
#include "orblib/tav/src/stub/stub_info.h"

namespace {

TAVStubInfo& stub_of(const CORBA_Object& proxy) {
  TAVStubInfo* const stub = proxy._stub();
  if (!stub) throw CORBA_NO_IMPLEMENT();
  return *stub;
}

}  // namespace

CORBA_Environment* CORBA::current_environment() { return &TAVGlobalTable::instance()->environment; }

CORBA_OctetSequence* CORBA_Object::_principal() {
  return CORBA_OctetSequence::_duplicate(_stub() ? _stub()->principal()
                                                 : TAVGlobalTable::instance()->current_principal);
}

void CORBA_Object::_principal(const CORBA_OctetSequence& principal) {
  if (_stub()) {
    _stub()->principal(principal);
  } else {
    CORBA::release(std::exchange(TAVGlobalTable::instance()->current_principal,
                                 new CORBA_OctetSequence(principal)));
  }
}

CORBA_OctetSequence* CORBA_Object::_default_principal() {
  return TAVGlobalTable::default_principal();
}

void CORBA_Object::_default_principal(const CORBA_OctetSequence& principal) {
  CORBA::release(std::exchange(TAVGlobalTable::_principal, new CORBA_OctetSequence(principal)));
}

CORBA_BindOptions* CORBA_Object::_bind_options() {
  return _stub() ? new CORBA_BindOptions(_stub()->bind_options()) : nullptr;
}

void CORBA_Object::_bind_options(const CORBA_BindOptions& options) {
  if (_stub()) _stub()->bind_options() = options;
}

CORBA_BindOptions* CORBA_Object::_default_bind_options() {
  return new CORBA_BindOptions(TAVGlobalTable::_bindOptions);
}

void CORBA_Object::_default_bind_options(const CORBA_BindOptions& options) {
  TAVGlobalTable::_bindOptions = options;
}

CORBA_Object* CORBA_Object::_bind_to_object(const char* repository_id, const char* object_name,
                                            const char* host_name, const CORBA_BindOptions* options,
                                            CORBA_ORB* orb) {
  if (!orb) orb = TAVORB::_last_instance;
  if (!orb) throw CORBA_INITIALIZE();
  return orb->bind(repository_id, object_name, host_name, options);
}

CORBA_MarshalOutBuffer* CORBA_Object::_create_request(const char* operation,
                                                      CORBA::Boolean response_expected,
                                                      CORBA::ULong) {
  return stub_of(*this).create_request(operation, response_expected);
}

void CORBA_Object::_send(CORBA_MarshalOutBuffer* request) {
  stub_of(*this).send(request, false, nullptr);
}

CORBA_MarshalInBuffer* CORBA_Object::_invoke(CORBA_MarshalOutBuffer* request) {
  return stub_of(*this).invoke(request, nullptr);
}

CORBA_MarshalOutBuffer* CORBA_Object::_prepare_reply(void* context) {
  return TAVGIOPServer::prepare_reply(this, context);
}
