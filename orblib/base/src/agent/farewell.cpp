#include "orblib/base/src/agent/farewell.h"

#include <sys/socket.h>

#include <string>

#include "orblib/base/src/agent/message.h"
#include "orblib/base/src/net/address.h"
#include "orblib/base/src/process/agent_hooks.h"
#include "orblib/base/src/process/immortal.h"
#include "orblib/base/src/process/scope.h"
#include "orblib/base/src/streams/big_endian.h"
#include "orblib/base/src/streams/ipc_stream.h"

namespace base {
namespace {

/// The request is encoded with this number, whose bytes then show where the real one goes.
constexpr unsigned int kPlaceholder = 0xFFFFFFFF;
constexpr char kPlaceholderByte = '\xFF';

std::string encode_close_request() {
  const ScopedValue numbering(DSMessage::_seq_num, kPlaceholder);
  const DSRequest request(DSRequest::REQ_CLOSE);
  KSipcbuf buffer(0, 0);
  KSipcstream out(&buffer);
  out << 0 << &request;
  std::string frame(buffer.written().begin(), buffer.written().end());
  store_big_endian(frame.data(), static_cast<int>(frame.size()));
  return frame;
}

/// All is made beforehand, since a signal handler may neither allocate nor encode.
struct Farewell {
  std::string frame = encode_close_request();
  std::size_t number_offset = frame.find(kPlaceholderByte);
  int fd = -1;
  sockaddr_in agent{};
};

Farewell& farewell() {
  static const Immortal<Farewell> prepared;
  return *prepared;
}

void send_farewell() {
  auto& [frame, number_offset, fd, agent] = farewell();
  store_big_endian(&frame[number_offset], DSMessage::_seq_num);
  ::sendto(fd, frame.data(), frame.size(), 0, reinterpret_cast<sockaddr*>(&agent), sizeof agent);
}

}  // namespace

void prepare_farewell(int fd, const DSAddr& agent) {
  withdraw_farewell();
  farewell().fd = fd;
  farewell().agent = agent.socket_address();
  set_agent_signal_hook(send_farewell);
}

void withdraw_farewell() { set_agent_signal_hook(nullptr); }

}  // namespace base
