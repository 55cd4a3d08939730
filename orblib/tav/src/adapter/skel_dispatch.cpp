// From an operation's name to its skeleton method.

#include "orblib/CORBA/src/object/object.h"
#include "orblib/base/src/process/immortal.h"
#include "orblib/base/src/process/scope.h"
#include "orblib/tav/src/adapter/adapter_factory.h"
#include "orblib/tav/src/adapter/giop_server.h"
#include "orblib/tav/src/adapter/skel_info.h"
#include "orblib/tav/src/core/type_record.h"

struct TAVSkelInfo::Method {
  /// Null for an unknown operation.
  CORBA_SkeletonMethod function = nullptr;
  /// The interface that declares the operation.
  const CORBA_TypeInfo* owner = nullptr;
};

TAVSkelInfo::Method TAVSkelInfo::find_method(const char* operation) const {
  const CORBA_TypeInfo* type = _type_info ? _type_info : _servant->_type_info();
  Method method;
  method.function = type->impl()->skeleton(operation, method.owner);
  return method;
}

void TAVSkelInfo::run(const Method& method, CORBA_MarshalInBuffer& in,
                      CORBA_OctetSequence* principal, const char* operation, void* context) {
  void* const servant = _servant->_safe_narrow(*method.owner);
  if (!servant) throw CORBA_OBJECT_NOT_EXIST();
  method.function(servant, in, principal, operation, context);
}

void TAVSkelInfo::execute(const GIOP::RequestHeader& header, CORBA_MarshalInBuffer& in,
                          TAVServerInterceptor*, void* context) {
  const Method method = find_method(header.operation_name);
  if (!method.function) throw CORBA_BAD_OPERATION();
  if (_synchronised && _busy) throw CORBA_TRANSIENT();
  const base::ScopedValue busy(_busy, true);
  run(method, in, header.requesting_principal, header.operation_name, context);
}

CORBA_MarshalOutBuffer* TAVSkelInfo::invoke(const char* operation, CORBA_MarshalInBuffer& in) {
  static const base::Immortal<GIOP::RequestHeader> no_header;
  const CORBA_Object_var handed_over = _servant;
  const Method method = find_method(operation);
  if (!method.function) throw CORBA_BAD_OPERATION();
  const CORBA_OctetSequence_var principal = _servant->_principal();
  TAVGIOPServer::PrivData context(nullptr, &*no_header);
  run(method, in, principal, operation, &context);
  return context.reply._retn();
}

void TAVSkelInfo::shutdown(TAVGIOPRequest* request) {
  if (request) {
    const Method method = find_method(request->header().operation_name);
    if (method.function && *method.owner == *CORBA_Object::_desc()) return;
  }
  TAVAdapterFactory::shutdown_all_adapters();
}
