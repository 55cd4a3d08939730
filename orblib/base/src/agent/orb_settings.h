// What the agent client needs to know of the ORB above it. Defined in tav/src/core.
#pragma once

#include <optional>
#include <string>

namespace base {

/// The value of an "-ORB" word. Starts the ORB if there is none.
std::optional<std::string> orb_property(const char* key);

/// The adapter's "OAipaddr"; empty, which stands for any address, when there is none.
std::string local_address();

}  // namespace base
