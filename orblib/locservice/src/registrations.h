// What the servant and the triggers know of the records that the agents hold.
#pragma once

#include <string>
#include <vector>

#include "orblib/base/src/collections/set.h"

namespace locservice {

/// Has a listing of the agent client cover the whole domain.
inline constexpr int kAllAgents = 1;

/// The name under which servers register. A null or empty host or instance name is left out.
inline std::string registered_name(const char* host, const char* id, const char* instance) {
  std::string name;
  if (host && *host) name.append(host).append("_");
  if (id) name.append(id);
  if (instance && *instance) name.append("_").append(instance);
  return name;
}

/// Those elements of an agent's answer that are of the class expected, in the set's order.
template <class T>
std::vector<T*> elements_of(const DSSet& set) {
  std::vector<T*> elements;
  elements.reserve(set.size());
  for (DSResource& element : set) {
    if (T* const expected = base::object_cast<T>(&element)) elements.push_back(expected);
  }
  return elements;
}

}  // namespace locservice
