#include "orblib/CORBA/src/basic/implementation_def.h"

namespace {

template <class Target>
Target* copy_if_exactly(const CORBA_ImplementationDef* definition) {
  if (!definition || definition->_type_info() != Target::_class_info) return nullptr;
  return new Target(static_cast<const Target&>(*definition));
}

void require(const CORBA_ImplementationDef* definition) {
  if (!definition) throw CORBA_BAD_PARAM();
}

}  // namespace

const char* const CORBA_ImplementationDef::_class_info = "CORBA::ImplementationDef";
const char* const TAVEXT_CreationImplDef::_class_info = "extension::CreationImplDef";
const char* const TAVEXT_ActivationImplDef::_class_info = "extension::ActivationImplDef";

CORBA_ImplementationDef::CORBA_ImplementationDef(const char* interface_name,
                                                 const char* object_name,
                                                 const CORBA_OctetSequence& reference_data)
    : _interface_name(interface_name), _object_name(object_name), _reference_data(reference_data) {}

TAVEXT_CreationImplDef::TAVEXT_CreationImplDef(const char* interface_name, const char* object_name,
                                               const CORBA_OctetSequence& reference_data,
                                               const char* path, CORBA::ULong policy,
                                               const CORBA_StringSequence& arguments,
                                               const CORBA_StringSequence& environment)
    : CORBA_ImplementationDef(interface_name, object_name, reference_data),
      _path(path),
      _policy(policy),
      _arguments(arguments),
      _environment(environment) {}

TAVEXT_ActivationImplDef::TAVEXT_ActivationImplDef(const char* interface_name,
                                                   const char* object_name,
                                                   const CORBA_OctetSequence& reference_data,
                                                   TAVEXT_Activator* activator)
    : CORBA_ImplementationDef(interface_name, object_name, reference_data), _activator(activator) {}

TAVEXT_CreationImplDef* TAVEXT_CreationImplDef::_narrow(CORBA_ImplementationDef* definition) {
  return copy_if_exactly<TAVEXT_CreationImplDef>(definition);
}

TAVEXT_ActivationImplDef* TAVEXT_ActivationImplDef::_narrow(CORBA_ImplementationDef* definition) {
  return copy_if_exactly<TAVEXT_ActivationImplDef>(definition);
}

TAVostream& operator<<(TAVostream& out, const CORBA_ImplementationDef* definition) {
  require(definition);
  return out << definition->interface_name() << definition->object_name()
             << definition->reference_data();
}

TAVostream& operator<<(TAVostream& out, const TAVEXT_CreationImplDef* definition) {
  out << static_cast<const CORBA_ImplementationDef*>(definition);
  return out << definition->path() << definition->policy() << definition->arguments()
             << definition->environment();
}

TAVistream& operator>>(TAVistream& in, CORBA_ImplementationDef*& definition) {
  definition = new CORBA_ImplementationDef;
  definition->read_fields(in);
  return in;
}

TAVistream& operator>>(TAVistream& in, TAVEXT_CreationImplDef*& definition) {
  definition = new TAVEXT_CreationImplDef;
  definition->read_fields(in);
  return in >> definition->_path >> definition->_policy >> definition->_arguments >>
         definition->_environment;
}

void pretty_print(TAVostream& out, const CORBA_ImplementationDef* definition) {
  require(definition);
  out << "Interface Name: " << definition->interface_name() << endl;
  out << "Object Name: " << definition->object_name() << endl;
  out << "Reference Data: " << definition->reference_data() << endl;
}

void pretty_print(TAVostream& out, const TAVEXT_CreationImplDef* definition) {
  pretty_print(out, static_cast<const CORBA_ImplementationDef*>(definition));
  out << "Path: " << definition->path() << endl;
  out << "Policy: " << definition->policy() << endl;
  out << "Arguments:" << endl << definition->arguments() << endl;
  out << "Env: " << endl << definition->environment() << endl;
}

std::ostream& operator<<(std::ostream& out, const CORBA_ImplementationDef* definition) {
  return tav::print_or_write(out, definition);
}

std::ostream& operator<<(std::ostream& out, const TAVEXT_CreationImplDef* definition) {
  return tav::print_or_write(out, definition);
}
