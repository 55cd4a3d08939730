#include "orblib/tav/src/core/orb_factory.h"

#include <cstdlib>

#include "orblib/base/src/process/immortal.h"
#include "orblib/tav/src/containers/dictionary.h"
#include "orblib/tav/src/containers/unique_id.h"
#include "orblib/tav/src/core/init_hook.h"
#include "orblib/tav/src/core/orb.h"
#include "orblib/tav/src/settings/global_table.h"

namespace {

struct Registry {
  /// The keys point into the factories.
  TAVDictionary<TAVStringWrapper, TAVORBFactory*> _strDict;
  TAVDictionary<TAVUniqueId, TAVORBFactory*> _idDict;
};

Registry& registry() {
  static base::Immortal<Registry> factories;
  return *factories;
}

/// A property of the ORB that becomes a setting of the whole process.
struct ProcessSetting {
  const char* key;
  void (*apply)(long value);
};

CORBA::Boolean low_byte(long value) { return static_cast<CORBA::Boolean>(value); }

void set_back_compat(long value) {
  TAVORBFactory::back_compat = low_byte(value);
  TAVORBFactory::dii_compat = low_byte(value);
  TAVORBFactory::stream_null_string = low_byte(value);
}

void choose_agent_port(long port) {
  if (TAVGlobalTable::agent_port() != 0) return;
  TAVGlobalTable::agent_port(static_cast<CORBA::UShort>(port));
}

// The general switch comes first, so that the two particular ones override it.
constexpr ProcessSetting kProcessSettings[] = {
    {"ORBbackcompat", set_back_compat},
    {"ORBbackdii", [](long on) { TAVORBFactory::dii_compat = low_byte(on); }},
    {"ORBnullstring", [](long on) { TAVORBFactory::stream_null_string = low_byte(on); }},
    {"ORBagentport", choose_agent_port},
    {"ORBsendbufsize", [](long bytes) { TAVGlobalTable::so_sndbuf(bytes); }},
    {"ORBrcvbufsize", [](long bytes) { TAVGlobalTable::so_rcvbuf(bytes); }},
    {"ORBtcpnodelay", [](long on) { TAVGlobalTable::tcp_no_delay(on != 0); }},
    {"ORBtcindirection", [](long on) { TAVORBFactory::tc_indirection = low_byte(on); }},
    {"ORBcacheDSQuery", [](long on) { TAVGlobalTable::cache_dsquery(on != 0); }},
};

void apply_process_settings(TAVPropertyList& properties) {
  for (const ProcessSetting& setting : kProcessSettings) {
    const CORBA_String_var value = properties.property_value(setting.key);
    if (value.in()) setting.apply(std::atol(value));
  }
}

}  // namespace

TAVORBFactory::TAVORBFactory(const char* name, CORBA::ULong tag) : _name(name), _tag(tag) {
  if (instance(name) || instance(tag)) throw CORBA_BAD_PARAM();
  registry()._strDict.add(_name.in(), this);
  registry()._idDict.add(_tag, this);
}

TAVORBFactory::~TAVORBFactory() {
  registry()._strDict.removeKey(_name.in());
  registry()._idDict.removeKey(_tag);
}

TAVORBFactory* TAVORBFactory::instance(const char* name) {
  TAVORBFactory* const* factory = registry()._strDict.find(name);
  return factory ? *factory : nullptr;
}

TAVORBFactory* TAVORBFactory::instance(CORBA::ULong tag) {
  TAVORBFactory* const* factory = registry()._idDict.find(tag);
  return factory ? *factory : nullptr;
}

CORBA_ORB* TAVORBFactory::init_instance(const char* name, int& argc, char* const* argv) {
  TAVORBFactory* const factory = instance(name);
  if (!factory) return nullptr;

  CORBA_ORB* const orb = factory->init(argc, argv);
  if (auto* const properties = dynamic_cast<TAVPropertyList*>(orb)) {
    apply_process_settings(*properties);
  }
  TAVInit::init_orb(argc, argv, orb);
  return orb;
}

CORBA_ORB* TAVORBFactory::orb_instance(CORBA::ULong tag) {
  TAVORBFactory* const factory = instance(tag);
  try {
    int argc = 0;
    return factory ? factory->init(argc, nullptr) : nullptr;
  } catch (const CORBA_Exception&) {
    return nullptr;
  }
}

TAVORB* TAVORBFactory::orb_for(CORBA::ULong tag) {
  return dynamic_cast<TAVORB*>(orb_instance(tag));
}

TAVIIOPORBFactory TAVIIOPORBFactory::_fac;

TAVIIOPORBFactory::TAVIIOPORBFactory() : TAVORBFactory("ORB", IOP::TAG_INTERNET_IOP) {}

TAVIIOPORBFactory::~TAVIIOPORBFactory() = default;

CORBA_ORB* TAVIIOPORBFactory::init(int& argc, char* const* argv) {
  if (!_orb) {
    _orb = std::make_unique<TAVORB>("ORB", IOP::TAG_INTERNET_IOP, argc, argv, "-ORB");
    _orb->update();
  } else {
    _orb->init(argc, argv, "-ORB");
  }
  return _orb.get();
}
