// A location agent for tests, benchmarks and the demo. It prints "ready" when it listens, obeys the
// commands on its standard input while there are any, and serves until SIGINT or SIGTERM.
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string_view>

#include "orblib/base/src/agent/user.h"
#include "orblib/dispatch/src/dispatcher.h"
#include "tests/support/agent/server.h"

namespace test_agent {
namespace {

constexpr const char* kUsage =
    "usage: test_agent [--host ADDRESS] [--port PORT] [--peer ADDRESS]... [--hear ADDRESS]"
    " [--claim ADDRESS]";

Options read_options(int argc, char** argv) {
  Options options;
  const char* port = std::getenv("BEACON_PORT");
  options.port = port ? std::atoi(port) : DSUser::kDefaultPort;
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    const bool has_value = i + 1 < argc;
    if (word == "--hear" && has_value) {
      options.also_at = argv[++i];
    } else if (word == "--claim" && has_value) {
      options.claimed = argv[++i];
    } else if (word == "--host" && has_value) {
      options.host = argv[++i];
    } else if (word == "--port" && has_value) {
      options.port = std::atoi(argv[++i]);
    } else if (word == "--peer" && has_value) {
      options.peers.emplace_back(argv[++i]);
    } else {
      throw std::invalid_argument(kUsage);
    }
  }
  return options;
}

/// Hands each line of standard input to the server.
class Console : public dpIOHandler {
 public:
  explicit Console(Server& server) : _server(server) {
    dpDispatcher::instance()->link(STDIN_FILENO, dpDispatcher::ReadMask, this);
  }

  int inputReady(int fd) override {
    std::array<char, 4096> bytes;
    const ssize_t count = ::read(fd, bytes.data(), bytes.size());
    if (count <= 0) return -1;
    _unread.append(bytes.data(), count);
    for (std::size_t end; (end = _unread.find('\n')) != _unread.npos; _unread.erase(0, end + 1)) {
      std::cout << _server.obey(_unread.substr(0, end)) << std::endl;
    }
    return 0;
  }

 private:
  Server& _server;
  std::string _unread;
};

}  // namespace
}  // namespace test_agent

int main(int argc, char** argv) try {
  for (const int number : {SIGINT, SIGTERM}) std::signal(number, [](int) { ::_exit(0); });
  test_agent::Server server(test_agent::read_options(argc, argv));
  test_agent::Console console(server);
  std::cout << "ready" << std::endl;
  for (;;) dpDispatcher::instance()->dispatch();
} catch (const std::exception& failure) {
  std::cerr << failure.what() << std::endl;
  return EXIT_FAILURE;
}
