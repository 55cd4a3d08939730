/*
 * Answers repository queries from objects built in memory: an id leads to one interface
 * definition, and a name within that to one operation. The operation's parameters are put together
 * once, in its constructor, and both its own params and the full description of the interface copy
 * them. The table of skeletons pairs operation names with the functions that serve them.
 */
#include "tests/repository/small_repository.h"

#include <string_view>

namespace small {
namespace {

/// Gives an interface a skeleton of one operation.
class OneMethod {
 public:
  // _method is declared before _info and so is filled in when _info gets its address.
  OneMethod(const char* interface_name, CORBA_MethodDescription method)
      : _method(method), _info(interface_name, 1, &_method) {}

 private:
  CORBA_MethodDescription _method;
  CORBA_TypeInfo _info;
};

const OneMethod skeletons[] = {
    {"CORBA::Container", {"lookup", idl::serve<&CORBA_Container::lookup>}},
    {"CORBA::InterfaceDef",
     {"describe_interface", idl::serve<&CORBA_InterfaceDef::describe_interface>}},
    {"CORBA::OperationDef", {"_get_params", idl::serve<idl::getter(&CORBA_OperationDef::params)>}},
};

}  // namespace

Exchange::Exchange() {
  using Parameter = CORBA_ParameterDescription;
  parameters.append(Parameter{"given", CORBA::_tc_string, {}, CORBA::PARAM_IN});
  parameters.append(Parameter{"kept", CORBA::_tc_string, {}, CORBA::PARAM_INOUT});
  parameters.append(Parameter{"size", CORBA::_tc_ulong, {}, CORBA::PARAM_OUT});
}

CORBA_InterfaceDef::FullInterfaceDescription* ProbeDefinition::describe_interface() {
  CORBA_OperationDescription exchange;
  exchange.name = "exchange";
  exchange.result = CORBA::_tc_string;
  // params() returns a new sequence, which the temporary _var deletes once its contents are
  // copied.
  exchange.parameters = *CORBA_ParDescriptionSeq_var(_exchange->params());

  FullInterfaceDescription_var full = new FullInterfaceDescription;
  full->id = probe::kRepositoryId;
  full->operations.append(exchange);
  full->type = new CORBA_TypeCode(probe::kRepositoryId, "Probe", false);
  return full._retn();
}

CORBA_Contained* ProbeDefinition::lookup(const char* name) {
  return name == std::string_view("exchange") ? _exchange->_this() : nullptr;
}

CORBA_Contained* Repository::lookup_id(const char* id) {
  return id == std::string_view(probe::kRepositoryId) ? _probe->_this() : nullptr;
}

}  // namespace small
