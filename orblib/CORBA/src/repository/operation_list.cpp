// From the definition of an operation to the arguments of a dynamic request.

#include "orblib/CORBA/src/dii/nv_list.h"
#include "orblib/CORBA/src/repository/member_defs.h"
#include "orblib/tav/src/core/corba_orb.h"

namespace {

CORBA::Flags flags_for(CORBA::ParameterMode mode) {
  switch (mode) {
    case CORBA::PARAM_IN:
      return CORBA::ARG_IN;
    case CORBA::PARAM_OUT:
      return CORBA::ARG_OUT;
    case CORBA::PARAM_INOUT:
      return CORBA::ARG_INOUT;
  }
  throw CORBA_BAD_PARAM();
}

}  // namespace

long CORBA_ORB::create_operation_list(CORBA_OperationDef* operation, CORBA_NVList*& list) {
  if (!operation) throw CORBA_BAD_PARAM();
  const CORBA_ParDescriptionSeq_var parameters = operation->params();
  if (!parameters.get()) throw CORBA_BAD_PARAM();

  create_list(0, list);
  for (const CORBA_ParameterDescription& parameter : *parameters) {
    const CORBA::Flags flags = flags_for(parameter.mode);
    list->_append(parameter.name, new CORBA_Any(parameter.type, nullptr), flags);
  }
  return idl::kDone;
}
