#include <sys/select.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <utility>

#include "orblib/base/src/process/base_util.h"
#include "orblib/base/src/process/immortal.h"
#include "orblib/dispatch/src/time_value.h"
#include "orblib/tav/src/containers/vlist.h"
#include "orblib/tav/src/iop/util.h"

namespace {

TAVList<void (*)()>& exit_handlers() {
  static base::Immortal<TAVList<void (*)()>> handlers;
  return *handlers;
}

}  // namespace

void TAVUtil::atexit(void (*handler)()) {
  if (exit_handlers().count() == 0) std::atexit(shutdown);
  exit_handlers().add(handler);
}

void TAVUtil::shutdown() {
  // Marked first, so that a handler which ends the process does not start the list again.
  static bool started = false;
  if (std::exchange(started, true)) return;
  for (auto left = exit_handlers().count(); left != 0; --left) exit_handlers()[left - 1]();
}

void TAVUtil::gettimeofday(timeval& now) { ::gettimeofday(&now, nullptr); }

timeval TAVUtil::elapsed(const timeval& from, const timeval& to) { return to - from; }

int TAVUtil::compare_time(const timeval& a, const timeval& b) {
  const long difference = a.tv_sec != b.tv_sec ? a.tv_sec - b.tv_sec : a.tv_usec - b.tv_usec;
  return static_cast<int>(std::clamp<long>(difference, INT_MIN, INT_MAX));
}

void TAVUtil::sleep(unsigned long milliseconds) {
  timeval wait{static_cast<time_t>(milliseconds / 1000),
               static_cast<suseconds_t>(milliseconds % 1000 * 1000)};
  ::select(0, nullptr, nullptr, nullptr, &wait);
}

int TAVUtil::process_id() { return BaseUtil::getpid(); }

long TAVUtil::max_fds() { return ::sysconf(_SC_OPEN_MAX); }

bool TAVUtil::max_fd_reached(int fd) { return fd == max_fds() - 1; }

bool TAVUtil::get_sysversion(TAVSysVersion& version) {
  const std::unique_ptr<int[]> numbers(BaseUtil::get_sysversion());
  if (!numbers) return false;
  version = {static_cast<std::uint16_t>(numbers[0]), static_cast<std::uint16_t>(numbers[1])};
  return true;
}
