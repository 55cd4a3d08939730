// Helps the servant to ask the agents and to read their answers.
#pragma once

#include <vector>

#include "orblib/base/src/collections/set.h"

namespace locservice {

/// Has a listing of the agent client cover the whole domain.
inline constexpr int kAllAgents = 1;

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
