// The properties that the agent client, a layer below, reads of the ORB and its adapter.
#include "orblib/base/src/agent/orb_settings.h"
#include "orblib/tav/src/adapter/adapter.h"
#include "orblib/tav/src/core/orb.h"

namespace base {
namespace {

std::optional<std::string> property_of(TAVPropertyList* properties, const char* key) {
  if (!properties) return std::nullopt;
  const CORBA_String_var value = properties->property_value(key);
  if (!value.in()) return std::nullopt;
  return value.in();
}

}  // namespace

std::optional<std::string> orb_property(const char* key) {
  int argc = 0;
  return property_of(dynamic_cast<TAVPropertyList*>(CORBA::ORB_init(argc, nullptr)), key);
}

std::string local_address() { return property_of(TAVAdapter::_instance, "OAipaddr").value_or(""); }

}  // namespace base
