#include "orblib/tav/src/adapter/boa.h"

#include "orblib/tav/src/adapter/adapter_factory.h"
#include "orblib/tav/src/core/init_hook.h"
#include "orblib/tav/src/settings/global_table.h"

CORBA_BOA* CORBA_BOA::instance(const char* name) {
  TAVAdapterFactory* factory = TAVAdapterFactory::instance(name);
  if (!factory) return nullptr;
  int no_words = 0;
  CORBA_BOA* boa = factory->init(no_words, nullptr);
  TAVInit::init_boa(no_words, nullptr, boa);
  return boa;
}

void CORBA_BOA::scope(RegistrationScope scope) {
  TAVGlobalTable::instance()->registration_scope = scope;
}

CORBA_BOA::RegistrationScope CORBA_BOA::scope() {
  return static_cast<RegistrationScope>(TAVGlobalTable::instance()->registration_scope);
}
