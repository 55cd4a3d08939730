#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "orblib/base/src/agent/provider.h"
#include "orblib/base/src/collections/set.h"

namespace test_agent {

using Provider = base::Ref<DSProvider>;

/// What tells names apart: the text and the service type.
using NameKey = std::pair<std::string, int>;
inline NameKey key_of(const DSName& name) { return {name.text(), name.service_type}; }

/// The providers that one agent holds, each with the process that registered it.
class Registry {
 public:
  static constexpr long kNoOwner = 0;

  /// False when it was there already; it then only changes its owner.
  bool add(const Provider& provider, long owner);
  /// Both give the records that they took out.
  std::vector<Provider> remove(const DSProvider& provider);
  std::vector<Provider> remove_all_of(long owner);

  long owner_of(const DSProvider& provider) const;
  /// The oldest provider of the name, or null.
  DSProvider* first(const DSName& name) const;

  base::Ref<DSSet> providers(const DSName& name) const;
  /// Each name with the resource of its oldest provider.
  base::Ref<DSSet> names() const;
  /// The text of each provider's name and a blank, sorted.
  std::string summary() const;

 private:
  struct Entry {
    Provider provider;
    long owner;
  };
  using Entries = std::vector<Entry>;

  const Entries& entries_of(const DSName& name) const;

  std::map<NameKey, Entries> _entries;
};

}  // namespace test_agent
