#include "tests/support/agent/registry.h"

namespace test_agent {
namespace {

template <class Entries, class Condition>
void take_out(Entries& entries, std::vector<Provider>& taken, Condition goes) {
  for (const auto& entry : entries) {
    if (goes(entry)) taken.push_back(entry.provider);
  }
  std::erase_if(entries, goes);
}

}  // namespace

bool Registry::add(const Provider& provider, long owner) {
  Entries& entries = _entries[key_of(provider->name)];
  for (Entry& entry : entries) {
    if (*entry.provider != *provider) continue;
    entry.owner = owner;
    return false;
  }
  entries.push_back({provider, owner});
  return true;
}

std::vector<Provider> Registry::remove(const DSProvider& provider) {
  std::vector<Provider> taken;
  take_out(_entries[key_of(provider.name)], taken,
           [&](const Entry& entry) { return *entry.provider == provider; });
  return taken;
}

std::vector<Provider> Registry::remove_all_of(long owner) {
  std::vector<Provider> taken;
  for (auto& [name, entries] : _entries) {
    take_out(entries, taken, [owner](const Entry& entry) { return entry.owner == owner; });
  }
  return taken;
}

const Registry::Entries& Registry::entries_of(const DSName& name) const {
  static const Entries none;
  const auto found = _entries.find(key_of(name));
  return found == _entries.end() ? none : found->second;
}

long Registry::owner_of(const DSProvider& provider) const {
  for (const Entry& entry : entries_of(provider.name)) {
    if (*entry.provider == provider) return entry.owner;
  }
  return kNoOwner;
}

DSProvider* Registry::first(const DSName& name) const {
  const Entries& entries = entries_of(name);
  return entries.empty() ? nullptr : entries.front().provider.get();
}

base::Ref<DSSet> Registry::providers(const DSName& name) const {
  const Entries& entries = entries_of(name);
  const auto set = base::make_ref<DSSet>(static_cast<unsigned int>(entries.size()));
  for (const Entry& entry : entries) set->add(*entry.provider);
  return set;
}

base::Ref<DSSet> Registry::names() const {
  const auto set = base::make_ref<DSSet>(static_cast<unsigned int>(_entries.size()));
  for (const auto& [name, entries] : _entries) {
    if (!entries.empty()) set->add(*base::make_ref<DSName>(entries.front().provider->name));
  }
  return set;
}

std::string Registry::summary() const {
  std::string texts;
  for (const auto& [name, entries] : _entries) {
    for (const Entry& entry : entries) texts.append(entry.provider->name.text()).append(" ");
  }
  return texts;
}

}  // namespace test_agent
