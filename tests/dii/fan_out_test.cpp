// Deferred requests that are too large for the sockets between client and server to hold.
#include <sys/socket.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "tests/dii/fixture.h"
#include "tests/support/files.h"
#include "tests/support/process.h"

namespace dii {
namespace {

using namespace CORBA;
using FanOut = WithOrb;

constexpr std::size_t kMiB = std::size_t{1} << 20;

/// Breaks a connection that is still in use after the patience, so that a client stuck on it
/// fails instead of hanging.
class Watchdog {
 public:
  explicit Watchdog(int fd)
      : _thread([this, fd] {
          std::unique_lock lock(_mutex);
          if (!_done.wait_for(lock, test::kPatience, [this] { return _finished; })) {
            ::shutdown(fd, SHUT_RDWR);
          }
        }) {}
  ~Watchdog() {
    {
      const std::lock_guard lock(_mutex);
      _finished = true;
    }
    _done.notify_one();
  }

 private:
  std::mutex _mutex;
  std::condition_variable _done;
  bool _finished = false;
  std::jthread _thread;
};

Request_var echo_of(CORBA_Object* target, const OctetSequence& octets) {
  Request_var request = target->_request("echo");
  *request->_add(ARG_IN) <<= octets;
  request->set_return_type(_tc_CORBA_OctetSequence);
  return request;
}

TEST_F(FanOut, LargeRequestsSentTogetherAreAllAnsweredWhole) {
  test::Process server({test::built("tests/bin/probe_server"), "-ORBagent", "0", "-OAagent", "0",
                        "-OAipaddr", "127.0.0.1"});
  const Object_var target = orb.string_to_object(server.read_line().c_str());
  const TAV_var<TAVGIOPConn> connection = target->_stub()->_get_conn();
  const Watchdog watchdog(connection->fd());

  // Each reply is far more than the sockets hold, so the server cannot take the next request
  // while the client leaves the one before unread.
  RequestSeq batch;
  std::vector<OctetSequence> sent;
  for (std::uint8_t i = 0; i < 3; ++i) {
    sent.push_back(probe::octets(std::string(20 * kMiB, static_cast<char>('a' + i))));
    batch.append(echo_of(target, sent.back()));
  }
  orb.send_multiple_requests_deferred(batch);
  for (ULong i = 0; i < batch.length(); ++i) {
    SCOPED_TRACE(i);
    batch[i]->get_response();
    ASSERT_EQ(failure_of(batch[i]), "");
    OctetSequence answer;
    ASSERT_TRUE(*batch[i]->return_value() >>= answer);
    EXPECT_TRUE(answer.length() == sent[i].length() &&
                std::equal(answer.data(), answer.data() + answer.length(), sent[i].data()));
  }
}

}  // namespace
}  // namespace dii
