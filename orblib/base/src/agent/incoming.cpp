// What arrives on the agent socket: answers, the agent's own requests, and notifications.
#include "orblib/base/src/agent/clock.h"
#include "orblib/base/src/agent/sockets.h"
#include "orblib/base/src/agent/user.h"

namespace {

constexpr int kKeepDescriptor = 0;
constexpr int kDetachDescriptor = -1;

}  // namespace

int DSUser::inputReady(int /*fd*/) {
  if (ended()) return kDetachDescriptor;
  if (!next_datagram_is_from_agent()) return kKeepDescriptor;

  const InUse in_use(*this);
  const auto message = base::received<DSMessage>(_socket.receive());
  bool served = true;
  if (message) {
    served = receive(*message);
  } else {
    reconnect();
  }
  // What was dropped (a repeated or stale reply, one of another version) asks for nothing, so an
  // exchange waits on for its answer or its time-out instead of sending its request again.
  _agent_spoke = served;
  return ended() ? kDetachDescriptor : kKeepDescriptor;
}

/// Consumes a stranger's datagram unread.
bool DSUser::next_datagram_is_from_agent() {
  const std::optional<sockaddr_in> from = base::next_sender(_socket.fd());
  if (!from) {
    if (base::take_refusals(_socket.fd(), _agent_address)) _refused = true;
    return false;
  }
  const in_addr_t host = from->sin_addr.s_addr;
  if (host == _agent_address.address() || host == _agent_source) return true;
  base::skip_datagram(_socket.fd());
  return false;
}

bool DSUser::receive(DSMessage& message) {
  _last_heard = base::agent_clock();
  _refused = false;
  auto* const request =
      message.type == DSMessage::MSG_REQUEST ? base::object_cast<DSRequest>(&message) : nullptr;
  auto* const reply =
      message.type == DSMessage::MSG_REPLY ? base::object_cast<DSReply>(&message) : nullptr;

  if (reply && reply->reply_type != DSReply::REP_TRIGGER && _last_number) {
    if (message.number == *_last_number) return false;
    _last_notification.reset();
  }
  bool served = false;
  if (request) {
    served = receiveReq(request);
  } else if (reply) {
    served = receiveReply(reply);
  } else {
    error("DSUser::inputReady: Unknown message type");
  }
  _last_number = message.number;
  return served;
}

bool DSUser::receiveReply(DSReply* reply) {
  if (_wait == Wait::kWaiting && _pending && reply->request_number == _pending->number) {
    // To a login, this status is a refusal like any other.
    const bool forgotten = reply->status == DSReply::ST_CLIENT_UNKNOWN &&
                           _pending->request_type != DSRequest::REQ_LOGIN;
    if (forgotten) reconnect();
    _last_reply.reset(reply);
    _wait = Wait::kAnswered;
    return true;
  }
  if (reply->reply_type != DSReply::REP_TRIGGER) return false;
  const int sent = answer(DSReply::REP_ACK, *reply);
  triggerService(reply);
  if (sent == KSudpstream::kRefused) reconnect();
  return true;
}

bool DSUser::receiveReq(DSRequest* request) {
  if (_last_answer && _last_answer->request_number == request->number) {
    if (_socket.send(*_last_answer) == KSudpstream::kRefused) reconnect();
  } else if (request->request_type == DSRequest::REQ_ARE_YOU_ALIVE) {
    if (answer(DSReply::REP_ALIVE, *request) == KSudpstream::kRefused) reconnect();
  } else if (request->request_type == DSRequest::REQ_CLOSE) {
    if (answer(DSReply::REP_CLOSED, *request) != KSudpstream::kOk) {
      syserror("DSUser::udpstream: send :");
    }
    reconnect();
  } else {
    error("DSUser::receiveReq: Unknown request from agent\n");
    return false;
  }
  return true;
}

int DSUser::answer(DSReply::ReplyType type, const DSMessage& message) {
  _last_answer = base::make_ref<DSReply>(type, message);
  return _socket.send(*_last_answer);
}
