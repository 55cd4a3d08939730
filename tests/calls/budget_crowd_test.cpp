// A crowd of honest uploads, more than the budget of small bodies holds at once, each sent slowly
// through small socket buffers, so that the kernel cannot hold them for the server. The one long
// case of the suite: with DOMSCAN_FULL_SOAK set, as scripts/soak does, its full form sends 900 at
// 16 KiB/s with the default time-out.

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "tests/calls/far_server.h"

namespace probe {
namespace {

using namespace std::chrono_literals;
using test::Bytes;

constexpr int kSocketBuffer = 32 << 10;
/// What a client hands the socket at a time.
constexpr std::size_t kPiece = 4 * kKiB;

struct Crowd {
  int clients;
  std::size_t rate;
  /// The server's -OAreadTimeout; empty for its default.
  std::string timeout;
  /// How long a client waits for the server to take a byte: about as long as the crowd takes.
  test::Duration patience;
};

/// Sends `bytes` at no more than `rate` bytes a second, and makes up no time that the socket kept
/// it waiting. False when the server closes the connection or takes nothing for `patience`.
bool send_at(int fd, const Bytes& bytes, std::size_t rate, test::Duration patience) {
  const auto interval = std::chrono::duration_cast<test::Clock::duration>(
      Seconds(static_cast<double>(kPiece) / static_cast<double>(rate)));
  test::Clock::time_point next = test::Clock::now();
  for (std::size_t done = 0; done < bytes.size();) {
    pollfd watched{fd, POLLOUT, 0};
    if (::poll(&watched, 1, static_cast<int>(patience.count())) != 1) return false;
    const std::size_t piece = std::min(kPiece, bytes.size() - done);
    const ssize_t count = ::send(fd, bytes.data() + done, piece, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (count < 0 && errno != EAGAIN) return false;
    if (count <= 0) continue;
    done += static_cast<std::size_t>(count);
    next = std::max(next, test::Clock::now()) + interval * count / static_cast<long>(kPiece);
    std::this_thread::sleep_until(next);
  }
  return true;
}

TEST(BudgetCrowd, MoreHonestUploadsThanTheBudgetHoldsAreAllServedWhole) {
  const bool full = std::getenv("DOMSCAN_FULL_SOAK") != nullptr;
  const Crowd crowd = full ? Crowd{900, 16 * kKiB, "", 40min} : Crowd{160, 64 * kKiB, "10", 100s};
  test::Command words = {"-OArcvbufsize", std::to_string(kSocketBuffer)};
  if (!crowd.timeout.empty()) words.insert(words.end(), {"-OAreadTimeout", crowd.timeout});
  FarServer server(words);

  // Each body is exactly 1 MiB, the largest that counts in the budget of small bodies.
  const std::size_t overhead = server.request(1, "echo").message().size() - wire::kHeaderSize + 4;
  const Bytes body(kMiB - overhead, 'c');
  const Bytes message = server.request(1, "echo").octets(body).message();
  ASSERT_EQ(message.size(), wire::kHeaderSize + kMiB);

  std::atomic<int> served = 0;
  std::atomic<int> refused = 0;
  const test::Clock::time_point start = test::Clock::now();
  {
    std::vector<std::jthread> clients;
    for (int i = 0; i < crowd.clients; ++i) {
      clients.emplace_back([&] {
        try {
          wire::Peer peer(server.where.port);
          ::setsockopt(peer.fd(), SOL_SOCKET, SO_SNDBUF, &kSocketBuffer, sizeof kSocketBuffer);
          std::optional<wire::Message> reply;
          if (send_at(peer.fd(), message, crowd.rate, crowd.patience)) reply = peer.next();
          (reply && reply->body.octets() == body ? served : refused)++;
        } catch (const std::exception&) {
          ++refused;
        }
      });
    }
  }
  std::printf(
      "  %d echoes of 1 MiB at %zu KiB/s through %d KiB buffers: %d served, %d refused, "
      "in %.1f s\n",
      crowd.clients, crowd.rate / kKiB, kSocketBuffer >> 10, served.load(), refused.load(),
      Seconds(test::Clock::now() - start).count());
  EXPECT_EQ(served, crowd.clients);
  server.expect_clean_end();
}

}  // namespace
}  // namespace probe
