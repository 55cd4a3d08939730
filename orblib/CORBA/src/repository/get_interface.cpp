// From an object to the definition of its interface.

#include "orblib/CORBA/src/object/get_interface.h"

#include "orblib/CORBA/src/idl/invoke.h"
#include "orblib/CORBA/src/repository/interface_def.h"
#include "orblib/CORBA/src/repository/repository.h"
#include "orblib/tav/src/core/orb.h"

namespace {

// Null stands both for an answer that does not narrow to an InterfaceDef and for a call that ended
// in a system exception. Other exceptions pass through.
CORBA_InterfaceDef* ask_for_interface(CORBA_Object& proxy) {
  try {
    const CORBA_Object_var answer = idl::invoke<CORBA_Object*>(proxy, "_interface");
    return CORBA_InterfaceDef::_narrow(answer);
  } catch (const CORBA_SystemException&) {
    return nullptr;
  }
}

// Having no ORB is an error, but a name the ORB does not know becomes a nil reference for the
// caller to test.
CORBA_Object_var initial_reference_or_nil(const char* name) {
  if (!TAVORB::_last_instance) throw CORBA_INITIALIZE();
  try {
    return TAVORB::_last_instance->resolve_initial_references(name);
  } catch (const CORBA_ORB_InvalidName&) {
    return {};
  }
}

CORBA_InterfaceDef* look_up_interface(const char* repository_id) {
  const CORBA_Repository_var repository =
      CORBA_Repository::_narrow(initial_reference_or_nil("InterfaceRepository"));
  // Nil means that the name is unknown or that its object is not a Repository.
  if (CORBA::is_nil(repository)) throw CORBA_INTF_REPOS();
  // An id the repository lacks gives a nil entry, which narrows to a nil result instead of an
  // exception.
  const CORBA_Contained_var entry = repository->lookup_id(repository_id);
  return CORBA_InterfaceDef::_narrow(entry);
}

}  // namespace

// A local object is looked up by its repository id and can throw CORBA_INTF_REPOS, while a remote
// one is asked over the wire and reports failure as null. The caller owns the reference.
CORBA_InterfaceDef* CORBA_Object::_get_interface() {
  return _is_local() ? look_up_interface(_repository_id()) : ask_for_interface(*this);
}

// Answers the `_interface` request that ask_for_interface sends. The lookup comes before the reply
// is prepared, so an exception from it leaves with no result begun.
void idl::__get_interface(CORBA_Object& servant, TAVistream&, void* context) {
  const CORBA_InterfaceDef_var definition = servant._get_interface();
  *servant._prepare_reply(context) << definition;
}
