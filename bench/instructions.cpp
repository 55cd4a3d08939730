/*
 * Runs a client and a server under callgrind and reads the totals from the files that it writes.
 * The pair runs twice in one temporary folder, the second time with double the calls, and
 * subtracting the totals cancels the cost that both runs share. Without valgrind on PATH nothing
 * is started.
 */
#include "bench/instructions.h"

#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "tests/support/files.h"
#include "tests/support/process.h"

namespace bench {
namespace {

constexpr int kCalls = 2000;

/// Valgrind's path, from PATH.
std::optional<std::string> find_valgrind() {
  const char* const path = std::getenv("PATH");
  std::istringstream folders(path ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');) {
    const std::string candidate = folder + "/valgrind";
    // An empty entry is skipped, or the candidate would be /valgrind at the root.
    if (!folder.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

/// The total that callgrind wrote to `file`.
double total_in(const std::string& file) {
  const std::string text = test::read_file(file);
  // The leading newline matches the word only at the start of a line.
  constexpr std::string_view kSummary = "\nsummary: ";
  const auto at = text.find(kSummary);
  if (at == text.npos) throw std::runtime_error("callgrind wrote no total to " + file);
  return std::stod(text.substr(at + kSummary.size()));
}

test::Command under_callgrind(const std::string& valgrind, const std::string& output,
                              test::Command command) {
  command.insert(command.begin(), {valgrind, "--tool=callgrind", "--callgrind-out-file=" + output});
  return command;
}

/// The totals of a server and of a client that makes `calls` calls and then stops it.
Instructions count(const std::string& valgrind, const test::TempDir& folder, int calls) {
  // The call count keeps the files of the two runs apart in their shared folder.
  const std::string server_file = folder.path() + "/server." + std::to_string(calls);
  const std::string client_file = folder.path() + "/client." + std::to_string(calls);
  test::Process server(under_callgrind(valgrind, server_file,
                                       {test::built("tests/bin/probe_server"), "-ORBagent", "0",
                                        "-OAagent", "0", "-OAipaddr", "127.0.0.1"}));
  const std::string reference = server.read_line();
  const test::Outcome client =
      test::run(under_callgrind(valgrind, client_file,
                                {test::built("tests/bin/plain_client"), reference,
                                 std::to_string(calls), "stop", "-ORBagent", "0"}));
  if (client.status != 0) throw std::runtime_error("the plain client failed: " + client.err);
  // Waits for the server to exit, since callgrind writes its total at the end of the program.
  if (server.wait().status != 0) throw std::runtime_error("the probe server failed");
  return {total_in(client_file), total_in(server_file)};
}

}  // namespace

std::optional<Instructions> count_empty_calls() {
  const std::optional<std::string> valgrind = find_valgrind();
  if (!valgrind) return std::nullopt;
  const test::TempDir folder;
  const Instructions once = count(*valgrind, folder, kCalls);
  const Instructions twice = count(*valgrind, folder, 2 * kCalls);
  // If 2000 calls take 90 million instructions and 4000 take 94 million, one call costs 4 million
  // / 2000 = 2000.
  return Instructions{(twice.client - once.client) / kCalls, (twice.server - once.server) / kCalls};
}

}  // namespace bench
