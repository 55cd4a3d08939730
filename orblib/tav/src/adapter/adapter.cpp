#include "orblib/tav/src/adapter/adapter.h"

#include <algorithm>

#include "orblib/base/src/process/immortal.h"
#include "orblib/dispatch/src/dispatcher.h"
#include "orblib/tav/src/adapter/activator_helper.h"
#include "orblib/tav/src/adapter/servant_table.h"
#include "orblib/tav/src/settings/global_table.h"

namespace {

constexpr unsigned long kLongestCoolingTime = 6;

/// Every adapter that exists, the oldest first.
std::vector<TAVAdapter*>& all_adapters() {
  static base::Immortal<std::vector<TAVAdapter*>> adapters;
  return *adapters;
}

}  // namespace

TAVAdapter* TAVAdapter::_instance = nullptr;
tav::Locator* (*tav::Locator::factory)(TAVAdapter*) = nullptr;

TAVAdapter::TAVAdapter(const char* name, unsigned char agent)
    : _name(name),
      _servants(std::make_unique<tav::ServantTable>()),
      _helpers(std::make_unique<tav::HelperTables>()) {
  use_agents(agent);
  all_adapters().push_back(this);
  _instance = this;
}

TAVAdapter::TAVAdapter(const char* name, int& argc, char* const* argv, const char* prefix,
                       unsigned char agent)
    : TAVAdapter(name, 0) {
  TAVPropertyList::init(argc, argv, prefix);
  use_agents(agent);
}

TAVAdapter::~TAVAdapter() {
  std::vector<TAVAdapter*>& others = all_adapters();
  std::erase(others, this);
  _instance = others.empty() ? nullptr : others.back();
  for (TAVAdapter* other : others) {
    std::erase(other->_children, this);
    if (other->_parent == this) other->_parent = nullptr;
    if (other->_child == this) other->_child = nullptr;
  }
  retire_activator_helpers(nullptr);
  for (TAVSkelInfo* skel : _servants->servants()) skel->remove_adapter(this);
}

void TAVAdapter::init(int& argc, char* const* argv, const char* prefix) {
  TAVPropertyList::init(argc, argv, prefix);
  use_agents(true);
  _cache_target = number("OAcacheTarget", _cache_target) != 0;
  // The transport writes these into the listener's profile.
  for (const char* key : {"OAproxyPort", "OAproxyIPAddr"}) {
    const CORBA_String_var value = property_value(key);
    if (value.in()) TAVGlobalTable::instance()->replace_value(key, value);
  }
}

void TAVAdapter::use_agents(unsigned char by_default) {
  if (!static_cast<unsigned char>(number("OAagent", by_default))) {
    _locator = nullptr;
  } else if (!_locator) {
    _locator = tav::Locator::create(this);
  }
}

void TAVAdapter::oa_mark_active() {
  if (_state == State::kInitial) _state = State::kActive;
}

void TAVAdapter::oa_mark_terminated() {
  if (_state == State::kActive) _state = State::kTerminated;
}

void TAVAdapter::wait_for_shutdown() {
  while (oa_is_alive() || (_state == State::kInitial && !TAVAdapterFactory::_shutdown)) {
    dpDispatcher::instance()->dispatch();
  }
}

void TAVAdapter::impl_is_ready(CORBA_ImplementationDef* impl) {
  if (impl) obj_is_ready(nullptr, impl);
  wait_for_shutdown();
}

void TAVAdapter::add(TAVAdapter* child) {
  _children.push_back(child);
  child->_parent = this;
  child->_child = nullptr;
  _child = child;
  child->delay_registration(true);
}

void TAVAdapter::remove(TAVAdapter* child) {
  const auto found = std::find(_children.begin(), _children.end(), child);
  if (found != _children.end()) _children.erase(found);
}

void TAVAdapter::policy(extension::Policy policy) {
  _policy = policy;
  for (TAVAdapter* child : _children) child->policy(policy);
}

unsigned long TAVAdapter::connection_cooling_time() const {
  const bool cools = _at_cool && !_short_of_descriptors && !_short_of_threads &&
                     _policy != extension::SERVER_PER_METHOD;
  return cools ? std::min(_cooling_time, kLongestCoolingTime) : 0;
}

void TAVAdapter::connection_cold(TAVGIOPServer* server) {
  if (_at_cool) _at_cool(this, server);
}

void TAVAdapter::after_receive(TAVGIOPServer* server, unsigned char use_hook) {
  if (use_hook && _after_receive) return _after_receive(this, server);
  received_msg(server);
}

void TAVAdapter::after_reply(TAVGIOPServer* server, unsigned char use_hook) {
  if (use_hook && _after_reply) return _after_reply(this, server);
  reply_sent(server);
}
