// The time that the agent client goes by. All its waits are whole seconds of this clock.
#pragma once

class dpDispatcher;
class dpIOHandler;

namespace base {

/// The time of day, in whole seconds.
long agent_clock();

void start_agent_timer(dpDispatcher& dispatcher, long seconds, dpIOHandler* handler);

/// A wait for input on one descriptor that ends a number of seconds after it was made, however
/// often it is resumed in between.
class InputWait {
 public:
  InputWait(int fd, long seconds);

  /// Above 0 when there is input, 0 when the time is up, below 0 when the wait failed.
  int operator()() const;

 private:
  int _fd;
  long _span;
  long _deadline;
};

/// Waits up to a second for input: above 0 when there is some, below 0 when the wait failed.
inline int await_input(int fd) { return InputWait(fd, 1)(); }

/// Waits up to `seconds` for a connection under way on the descriptor to be made or to fail: above
/// 0 when it is either, 0 when the time is up, below 0 when the wait failed.
int await_connection(int fd, long seconds);

/// For tests, which cannot sit out minutes: from now on a second lasts this long.
void set_agent_second(long milliseconds);

}  // namespace base
