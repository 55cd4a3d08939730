// The time that the agent client goes by. All its waits are whole seconds of this clock.
#pragma once

class dpDispatcher;
class dpIOHandler;

namespace base {

/// The time of day, in whole seconds.
long agent_clock();

void start_agent_timer(dpDispatcher& dispatcher, long seconds, dpIOHandler* handler);

/// Waits up to a second for input: above 0 when there is some, below 0 when the wait failed.
int await_input(int fd);

/// For tests, which cannot sit out minutes: from now on a second lasts this long.
void set_agent_second(long milliseconds);

}  // namespace base
