// The agent-address file and the local-interface file. The input is the content of both.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "fuzz/support/target.h"
#include "orblib/base/src/agent/agent_message.h"
#include "orblib/base/src/agent/discovery.h"
#include "orblib/base/src/net/udp_stream.h"
#include "orblib/base/src/process/assertion.h"

namespace {

constexpr int kPort = 14000;

// Lives in memory and has no path of its own, so it must stay open for as long as the path through
// /proc/self/fd is used.
const base::Descriptor file(::memfd_create("addresses", 0));

}  // namespace

void fuzz::set_up() {
  const std::string path = "/proc/self/fd/" + std::to_string(file.get());
  for (const char* name : {"BEACON_ADDR_FILE", "BEACON_LOCAL_FILE"})
    ::setenv(name, path.c_str(), 1);
}

void fuzz::run(Input input) {
  const std::string_view content = input.rest();
  // Emptied first, since pwrite alone would keep the tail of a longer input: 4 bytes written over
  // 10 would leave 6 old ones.
  const bool written =
      ::ftruncate(file.get(), 0) == 0 &&
      ::pwrite(file.get(), content.data(), content.size(), 0) == std::ssize(content);
  TAV_ASSERT(written);

  const DSAMessage question(DSAMessage::AMSG_LOCATE_AGENT);
  KSudpstream stream;
  // Port 0 lets the system pick a free port, so runs side by side don't collide.
  stream.bind(0, "127.0.0.1");
  for (DSResource& host : base::read_agent_list()) {
    stream.send(static_cast<TAVString&>(host).c_str(), kPort, question);
  }
  stream.broadcast(question, kPort);
  const sockaddr_in sender = DSAddr(kPort, "10.0.0.7").socket_address();
  stream.searchLocalAddr(&sender);
}
