#include "orblib/tav/src/core/resolver.h"

#include "orblib/base/src/process/immortal.h"
#include "orblib/tav/src/containers/dictionary.h"
#include "orblib/tav/src/core/corba_orb.h"

namespace {

using Resolvers = TAVDictionary<CORBA_String_var, TAVResolver*>;

Resolvers& resolvers() {
  static base::Immortal<Resolvers> TAVResolver_dict;
  return *TAVResolver_dict;
}

}  // namespace

TAVResolver::TAVResolver(const char* name) : _service_name(name) {
  if (resolvers().includesKey(_service_name)) resolvers().removeKey(_service_name);
  resolvers().add(_service_name, this);
}

TAVResolver::~TAVResolver() {
  TAVResolver* const* registered = resolvers().find(_service_name);
  if (registered && *registered == this) resolvers().removeKey(_service_name);
}

CORBA_Object* TAVResolver::resolve(const char* name, CORBA_ORB* orb) {
  if (resolvers().count() == 0) throw CORBA_OBJECT_NOT_EXIST();
  TAVResolver* const* resolver = resolvers().find(name);
  if (!resolver) throw CORBA_ORB_InvalidName();
  return (*resolver)->resolve(orb);
}

CORBA_StringSequence* TAVResolver::list_services() {
  CORBA_StringSequence_var names = new CORBA_StringSequence(resolvers().count());
  for (const auto& entry : resolvers()) names->append(entry.key.in());
  return names._retn();
}

CORBA_StringSequence* CORBA_ORB::list_initial_services() { return TAVResolver::list_services(); }

CORBA_Object* CORBA_ORB::resolve_initial_references(const char* name) {
  return TAVResolver::resolve(name, this);
}
