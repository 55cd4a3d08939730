/*
 * Forwards calls on an interface definition to the repository object behind the proxy, and builds
 * the TypeCodes for the full description and for a sequence of interfaces. Each method hands
 * idl::invoke the operation name and then its arguments in IDL order, with the result type, if
 * there is one, as the template argument. Attributes use the `_get_` and `_set_` names that GIOP
 * prescribes. Nothing is cached here, so reading an attribute twice makes two invocations.
 */
#include "orblib/CORBA/src/repository/interface_def.h"

#include "orblib/CORBA/src/idl/invoke.h"
#include "orblib/CORBA/src/typecode/predefined.h"

TAV_DEFINE_CORBA_INTERFACE(InterfaceDef, "IDL:omg.org/CORBA/InterfaceDef:1.0");

// The scope given is a class, not the CORBA namespace, so the member TypeCodes are written with
// `CORBA::`. The eight members follow the order of the struct's `_fields`.
TAV_DEFINE_TYPECODE(
    CORBA_InterfaceDef, FullInterfaceDescription,
    idl::description_type("IDL:omg.org/CORBA/InterfaceDef/FullInterfaceDescription:1.0",
                          "FullInterfaceDescription",
                          {{"operations", CORBA::_tc_OpDescriptionSeq_get()},
                           {"attributes", CORBA::_tc_AttrDescriptionSeq_get()},
                           {"base_interfaces", CORBA::_tc_RepositoryIdSeq_get()},
                           {"type", CORBA::_tc_TypeCode_get()}}));

CORBA_InterfaceDefSeq* CORBA_InterfaceDef::base_interfaces() {
  return idl::invoke<CORBA_InterfaceDefSeq*>(*this, "_get_base_interfaces");
}

// Replaces the whole list. To add one base, read the current sequence, extend it and write it
// back.
void CORBA_InterfaceDef::base_interfaces(const CORBA_InterfaceDefSeq& bases) {
  idl::invoke(*this, "_set_base_interfaces", bases);
}

CORBA::Boolean CORBA_InterfaceDef::forward_declared() {
  return idl::invoke<CORBA::Boolean>(*this, "_get_forward_declared");
}

CORBA::Boolean CORBA_InterfaceDef::is_a(const char* interface_id) {
  return idl::invoke<CORBA::Boolean>(*this, "is_a", interface_id);
}

CORBA_InterfaceDef::FullInterfaceDescription* CORBA_InterfaceDef::describe_interface() {
  return idl::invoke<FullInterfaceDescription*>(*this, "describe_interface");
}

CORBA_AttributeDef* CORBA_InterfaceDef::create_attribute(const char* id, const char* name,
                                                         const char* version, CORBA_IDLType* type,
                                                         CORBA::AttributeMode mode) {
  return idl::invoke<CORBA_AttributeDef*>(*this, "create_attribute", id, name, version, type, mode);
}

// The order here is params, exceptions, contexts, whereas CORBA_OperationDescription holds
// contexts, parameters, exceptions. Copying from a description therefore has to go by name, not by
// position.
CORBA_OperationDef* CORBA_InterfaceDef::create_operation(const char* id, const char* name,
                                                         const char* version, CORBA_IDLType* result,
                                                         CORBA::OperationMode mode,
                                                         const CORBA_ParDescriptionSeq& params,
                                                         const CORBA_ExceptionDefSeq& exceptions,
                                                         const CORBA_ContextIdSeq& contexts) {
  return idl::invoke<CORBA_OperationDef*>(*this, "create_operation", id, name, version, result,
                                          mode, params, exceptions, contexts);
}

TAV_DEFINE_TYPECODE(CORBA, InterfaceDefSeq,
                    idl::sequence_type("IDL:omg.org/CORBA/InterfaceDefSeq:1.0",
                                       "CORBA_InterfaceDefSeq", _tc_InterfaceDef_get()));
