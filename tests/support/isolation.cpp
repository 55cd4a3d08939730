#include "tests/support/isolation.h"

#include <net/if.h>
#include <netdb.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "orblib/base/src/process/descriptor.h"
#include "tests/support/sockets.h"

namespace test {
namespace {

bool own_network = false;

bool write_to(const char* path, const std::string& text) {
  return static_cast<bool>(std::ofstream(path) << text << std::flush);
}

bool raise_loopback() {
  const base::Descriptor probe(::socket(AF_INET, SOCK_DGRAM, 0));
  ifreq request{};
  std::string_view("lo").copy(request.ifr_name, IFNAMSIZ);
  request.ifr_flags = IFF_UP;
  return ::ioctl(probe.get(), SIOCSIFFLAGS, &request) == 0;
}

bool enter_namespaces() {
  const std::string user = "0 " + std::to_string(::geteuid()) + " 1";
  const std::string group = "0 " + std::to_string(::getegid()) + " 1";
  constexpr std::string_view kHost = "localhost";
  return ::unshare(CLONE_NEWUSER | CLONE_NEWNET | CLONE_NEWUTS) == 0 &&
         write_to("/proc/self/setgroups", "deny") && write_to("/proc/self/uid_map", user) &&
         write_to("/proc/self/gid_map", group) && raise_loopback() &&
         ::sethostname(kHost.data(), kHost.size()) == 0;
}

// Some systems grant the namespaces and then refuse to set them up, and there is no way back out.
bool namespaces_work() {
  const pid_t scout = ::fork();
  if (scout == 0) ::_exit(enter_namespaces() ? 0 : 1);
  int status = 1;
  return scout > 0 && ::waitpid(scout, &status, 0) == scout && status == 0;
}

}  // namespace

Isolation::Isolation() {
  if (!std::getenv("DOMSCAN_TEST_SHARED_NETWORK") && namespaces_work()) {
    if (!enter_namespaces()) throw std::runtime_error("cannot set up a private network");
    own_network = true;
  }
  for (const char* name : {"BEACON_ADDR", "BEACON_ADDR_FILE", "CORVANE_ADM", "DEBUG_STATIC"}) {
    ::unsetenv(name);
  }
  const std::string interfaces =
      _folder.emplace().write("localaddr", "127.0.0.1 255.0.0.0 127.0.0.1\n");
  ::setenv("BEACON_LOCAL_FILE", interfaces.c_str(), 1);
  ::setenv("BEACON_PORT", std::to_string(free_port()).c_str(), 1);
  ::setenv("RES_OPTIONS", "attempts:0", 1);
}

bool has_own_network() { return own_network; }

const std::string& host_notice() {
  static const std::string notice = [] {
    utsname system{};
    if (::uname(&system) < 0 || ::gethostbyname(system.nodename)) return std::string();
    return "DSAddr::DSAddr: Unable to get internet address for '" + std::string(system.nodename) +
           "'\n";
  }();
  return notice;
}

void drop_host_notice(std::string& output) {
  if (host_notice().empty()) return;
  if (const auto at = output.find(host_notice()); at != std::string::npos) {
    output.erase(at, host_notice().size());
  }
}

}  // namespace test
