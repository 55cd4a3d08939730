#include <cstdlib>

#include "orblib/base/src/agent/clock.h"

[[gnu::constructor]] static void hurry() {
  if (const char* milliseconds = std::getenv("HURRIED_SECOND")) {
    base::set_agent_second(std::atol(milliseconds));
  }
}
