#include "orblib/tav/src/adapter/adapter_factory.h"

#include "orblib/base/src/process/agent_hooks.h"
#include "orblib/base/src/process/immortal.h"
#include "orblib/dispatch/src/dispatcher.h"
#include "orblib/tav/src/adapter/adapter.h"

namespace {

/// The keys point into the factories' own names.
using Registry = TAVDictionary<TAVStringWrapper, TAVAdapterFactory*>;

Registry& registry() {
  static base::Immortal<Registry> factories;
  return *factories;
}

}  // namespace

unsigned char TAVAdapterFactory::_shutdown = 0;

TAVAdapterFactory::TAVAdapterFactory(const char* name) : _name(name) {
  registry().add(_name.c_str(), this);
}

TAVAdapterFactory::~TAVAdapterFactory() { registry().removeKey(_name.c_str()); }

TAVAdapterFactory* TAVAdapterFactory::instance(const char* name) {
  TAVAdapterFactory* factory = nullptr;
  registry().atKey(name, factory);
  return factory;
}

CORBA_Object* TAVAdapterFactory::object_at(const IOP::IOR& ior, unsigned char check_address) {
  for (const auto& entry : registry()) {
    for (const IOP::TaggedProfile& profile : ior.profiles) {
      if (CORBA_Object* servant = entry.value->object_at(profile, check_address)) return servant;
    }
  }
  return nullptr;
}

CORBA_Object* TAVAdapterFactory::local_object(const CORBA_OctetSequence& key) {
  for (const auto& entry : registry()) {
    TAVAdapter* adapter = entry.value->get_adapter();
    if (CORBA_Object* servant = adapter ? adapter->object_at(key) : nullptr) return servant;
  }
  return nullptr;
}

void TAVAdapterFactory::shutdown_all_adapters(unsigned char, unsigned char) {
  for (const auto& entry : registry()) entry.value->shutdown();
  base::close_agent_client();
  _shutdown = 1;
}

void TAVAdapterFactory::wait_for_shutdown() {
  while (!_shutdown) dpDispatcher::instance()->dispatch();
}
