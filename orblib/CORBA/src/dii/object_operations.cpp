// The members of CORBA_Object that create requests.
#include "orblib/CORBA/src/dii/local_request.h"

namespace {

// A target with a stub record gets a request that goes through it, and one without gets a request
// that runs the servant in this process. Both classes take the same constructor arguments, so one
// pack serves either.
template <class... Parts>
CORBA_Request* new_request(CORBA_Object* target, Parts... parts) {
  return target->_stub() ? new TAVRequest(target, parts...) : new TAVLocalRequest(target, parts...);
}

}  // namespace

CORBA_Request* CORBA_Object::_request(const char* operation) {
  return new_request(this, operation);
}

long CORBA_Object::_create_request(CORBA_Context* ctx, const char* operation,
                                   CORBA_NVList* arg_list, CORBA_NamedValue* result,
                                   CORBA_Request_out request, long req_flags) {
  // The assignment releases what `request` held, but only after construction, so a null operation
  // raises and leaves it untouched.
  request = new_request(this, ctx, operation, arg_list, result, req_flags);
  return idl::kDone;
}

long CORBA_Object::_create_request(CORBA_Context* ctx, const char* operation,
                                   CORBA_NVList* arg_list, CORBA_NamedValue* result,
                                   CORBA_ExceptionList* exceptions,
                                   CORBA_ContextList* context_names, CORBA_Request_out request,
                                   long req_flags) {
  // Both lists are passed on as given, while the shorter form has empty ones made.
  request =
      new_request(this, ctx, operation, arg_list, result, exceptions, context_names, req_flags);
  return idl::kDone;
}
