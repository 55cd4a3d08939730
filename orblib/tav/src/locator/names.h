// The names under which the agents know objects.
#pragma once

#include <string>
#include <string_view>

namespace tav {

inline constexpr const char* kNameSeparator = "_";

/// What stands for the interface in the names of a service, whose objects may be of any.
inline constexpr const char* kServiceInterface = "*";

inline bool is_given(const char* part) { return part && *part; }
inline bool is_service(const char* id) { return id && std::string_view(id) == kServiceInterface; }

/// The interface's id, after the host and before the object name where those are given.
inline std::string agent_name(const char* host, const char* id, const char* object_name,
                              const char* separator = kNameSeparator) {
  std::string name;
  if (is_given(host)) name.append(host).append(separator);
  if (id) name.append(id);
  if (is_given(object_name)) name.append(separator).append(object_name);
  return name;
}

}  // namespace tav
