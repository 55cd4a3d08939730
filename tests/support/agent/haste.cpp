#include "orblib/base/src/agent/clock.h"
#include "tests/support/agent/agent.h"

[[gnu::constructor]] static void hurry() { base::set_agent_second(test::kHurriedSecond.count()); }
