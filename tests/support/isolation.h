#pragma once

#include <optional>
#include <string>

#include "tests/support/files.h"

namespace test {

/// Keeps the traffic of this process and its children on this machine and apart from other tests.
/// Where the system allows it, the process moves into a network of its own, with only a loopback
/// interface and the host name "localhost". In any case BEACON_LOCAL_FILE names one loopback entry,
/// BEACON_PORT a free port, and name look-ups send no query. Must be made before any thread.
///
/// With DOMSCAN_TEST_SHARED_NETWORK set, the process stays in the machine's network.
class Isolation {
 public:
  Isolation();

 private:
  std::optional<TempDir> _folder;
};

/// Whether the process has a network of its own, in which it may add interfaces and broadcast.
bool has_own_network();

/// The line that a process of the runtime prints on standard output, once, at its first look at
/// its own address, where this host's name has no address; empty where it has one.
const std::string& host_notice();

/// Takes the first host notice out of a process's standard output.
void drop_host_notice(std::string& output);

}  // namespace test
