#pragma once

#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "tests/support/files.h"
#include "tests/support/probe/serving.h"
#include "tests/support/process.h"

namespace probe {

// The units in which the cases against a far server count.
inline constexpr std::size_t kKiB = std::size_t{1} << 10;
inline constexpr std::size_t kMiB = std::size_t{1} << 20;
using Seconds = std::chrono::duration<double>;

/// The start of a request that announces a body of `size` bytes, of which `sent` follow.
inline test::Bytes unfinished(std::size_t size, std::size_t sent) {
  test::Bytes start = wire::header(wire::Order::big, wire::kRequest, size).bytes();
  start.resize(start.size() + sent, 'b');
  return start;
}

/// A probe server in a process of its own.
struct FarServer {
  explicit FarServer(const test::Command& words = {}, const test::Environment& environment = {})
      : process(command(words), environment) {}

  static test::Command command(test::Command words) {
    words.insert(words.begin(), {test::built("tests/bin/probe_server"), "-ORBagent", "0",
                                 "-OAagent", "0", "-OAipaddr", "127.0.0.1"});
    return words;
  }

  /// A request for `operation` on its persistent object, its arguments yet to come.
  wire::Writer request(std::uint32_t id, const char* operation) const {
    return wire::request(wire::Order::big, id, where.key, operation);
  }

  /// Has the server leave by itself, so that the sanitizers look at it, and checks that it did.
  void expect_clean_end() {
    wire::Peer(where.port).call(request(1, "stop"));
    const test::Outcome outcome = process.wait();
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "stopped\n");
  }

  /// The peak of the process's resident memory, in bytes.
  std::size_t peak_memory() const {
    std::ifstream status("/proc/" + std::to_string(process.pid()) + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.starts_with("VmHWM:")) return std::stoul(line.substr(sizeof "VmHWM:")) << 10;
    }
    throw std::runtime_error("no peak memory for the server");
  }

  test::Process process;
  const std::string persistent = process.read_line();
  const std::string transient = process.read_line();
  const wire::Reference where = wire::from_ior_string(persistent);
};

/// A server of `Named` objects that answers "whoami", after `pause`, with `name`.
struct NamingServer {
  explicit NamingServer(std::string name, test::Duration pause = test::Duration::zero())
      : server(wire::locating_here(wire::Order::big, [this, name = std::move(name), pause](
                                                         wire::Peer& peer, wire::Message& message) {
          ++asked;
          while (!answering) std::this_thread::sleep_for(std::chrono::milliseconds(10));
          std::this_thread::sleep_for(pause);
          peer.send(wire::reply(message.order, message.id).string(name));
        })) {}

  std::atomic<int> asked = 0;
  std::atomic<bool> answering = true;
  wire::ScriptedServer server;
  const wire::Reference named = server.reference("IDL:probe/Named:1.0", test::bytes_of("named"));
};

}  // namespace probe
