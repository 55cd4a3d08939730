/*
 * Runs one UDP socket in one of two roles, driven by events of the process dispatcher. `bind`
 * makes it serve: each readable event leads to `answer_request`. `verify` sends a probe and arms a
 * timer; then either an arriving answer ends the probe in `finish_probe`, or `timeoutOccured`
 * resends until the retransmissions run out. `begin` and `become_idle` keep the role, the socket
 * and the dispatcher link in step. A probe's outcome is reported only when the object is idle, so
 * the callback may start another probe.
 */
#include "orblib/base/src/agent/verify.h"

#include <cstdio>
#include <iostream>
#include <string>

#include "orblib/base/src/agent/clock.h"
#include "orblib/base/src/agent/message.h"
#include "orblib/base/src/agent/sockets.h"
#include "orblib/dispatch/src/dispatcher.h"

namespace {

template <class... Items>
void note(const DSVerify& speaker, const Items&... items) {
  if (speaker.debug()) (std::cout << ... << items) << std::endl;
}

/// Null on failure.
std::unique_ptr<KSudpstream> bound_socket(const DSVerify& owner, int port, const char* host) {
  auto socket = std::make_unique<KSudpstream>();
  if (socket->bind(port, host) == KSudpstream::kOk) return socket;
  if (owner.debug()) std::perror("bind:");
  note(owner, "DSVerify::bind: Unable to bind to port ", port);
  return nullptr;
}

bool send_probe(KSudpstream& socket) {
  return socket.send(DSRequest(DSRequest::REQ_ARE_YOU_ALIVE)) == KSudpstream::kOk;
}

void await_answer(DSVerifyHandler& handler) {
  // The estimator chooses how long to wait, and the handler passes the expiry on to
  // `timeoutOccured`.
  base::start_agent_timer(*dpDispatcher::instance(), handler.rtt.start(), &handler);
}

}  // namespace

int DSVerifyHandler::inputReady(int fd) { return _owner->receiveMsg(fd); }

void DSVerifyHandler::timerExpired(long /*sec*/, long /*usec*/) { _owner->timeoutOccured(); }

// Takes the handler off the dispatcher, which would otherwise keep a pointer into a deleted
// object.
DSVerify::~DSVerify() { become_idle(); }

DSAddr* DSVerify::addr() const { return _use == Use::kServing ? new DSAddr(port()) : nullptr; }

void DSVerify::begin(Use use, std::unique_ptr<KSudpstream> socket) {
  _use = use;
  _socket = std::move(socket);
  dpDispatcher::instance()->link(_socket->fd(), dpDispatcher::ReadMask, &_handler);
}

// Harmless when already idle. The link is removed while the socket still exists, because its
// descriptor is needed for that.
void DSVerify::become_idle() {
  if (_use == Use::kProbing) dpDispatcher::instance()->stopTimer(&_handler);
  if (_socket) dpDispatcher::instance()->unlink(_socket->fd());
  _socket.reset();
  _use = Use::kIdle;
}

int DSVerify::bind(int port, const char* host) {
  if (_use != Use::kIdle) return kNotIdle;
  auto socket = bound_socket(*this, port, host);
  if (!socket) return kCannotBind;
  begin(Use::kServing, std::move(socket));
  return kDone;
}

int DSVerify::verify(const DSAddr& peer) {
  if (_use != Use::kIdle) return kNotIdle;
  auto socket = bound_socket(*this, 0, nullptr);
  if (!socket) return kCannotBind;

  const std::string where =
      std::string("(") + peer.ntoa() + "), port (" + std::to_string(peer.port()) + ")";
  if (base::connect_to(*socket, peer) != KSudpstream::kOk) {
    if (debug()) std::perror("connect:");
    note(*this, "DSVerify::verify: Unable to connect to host ", where);
    return kCannotConnect;
  }
  if (!send_probe(*socket)) {
    note(*this, "DSVerify::verify: Client at ", where, " is down");
    // The object is still idle here, as `begin` has not run. The caller learns of this failure
    // twice, from the callback and from the result.
    isDown();
    return kCannotSend;
  }
  note(*this, "DSVerify::verify: Sent a areYouAlive message to client at ", where);

  begin(Use::kProbing, std::move(socket));
  // The estimator is kept from one probe to the next, while the count of retransmissions starts
  // anew for each.
  if (!_handler.rtt.initialized) _handler.rtt.init();
  _handler.rtt.retransmissions = 0;
  await_answer(_handler);
  return kDone;
}

void DSVerify::timeoutOccured() {
  if (_use != Use::kProbing) return;
  // Counts before comparing: if MAXNREXMT were 3, expiries 1 to 3 would each resend and the fourth
  // would give up, after four sends in all.
  if (++_handler.rtt.retransmissions > KSrtt::MAXNREXMT) {
    // Makes the next `verify` set up the estimator afresh after a silence.
    _handler.rtt.initialized = 0;
    note(*this, "DSVerify::timeout: Peer is not responding ");
    // Idle before the callback, which may delete the object, so no member is touched after it.
    become_idle();
    notResponding();
    return;
  }
  note(*this, "DSVerify::timeout: Resending areYouAlive message. ");
  if (send_probe(*_socket)) {
    await_answer(_handler);
  } else {
    become_idle();
    isDown();
  }
}

int DSVerify::receiveMsg(int /*fd*/) {
  if (_use == Use::kServing) {
    answer_request();
  } else if (_use == Use::kProbing) {
    finish_probe();
  } else {
    std::cout << "DSVerify::receiveMsg:: Unexpected message\n" << std::flush;
  }
  return 0;
}

void DSVerify::answer_request() {
  int status = 0;
  sockaddr_in sender{};
  // Null both when the read fails and when the object is not a `DSRequest`; neither gets an
  // answer. The type of the request is not looked at.
  if (const auto request = base::received<DSRequest>(_socket->receive(status, &sender))) {
    note(*this, "DSVerify::receiveMsg: Received a areYouAlive message ");
    _socket->send(&sender, DSReply(DSReply::REP_ALIVE, *request));
  } else {
    note(*this, "DSVerify::receiveMsg: Error receiving message. Return Code =", status);
  }
}

void DSVerify::finish_probe() {
  int status = 0;
  // Whatever object arrives counts as a sign of life, as only the status is examined. It is owned
  // here just to be deleted.
  const std::unique_ptr<KSTransObject> any_answer(_socket->receive(status));
  // Closes the socket and stops the timer before the outcome is told; `status` is a local and
  // outlasts both.
  become_idle();
  if (status == KSudpstream::kOk) {
    isAlive();
  } else {
    note(*this, "DSVerify::receiveMsg: Peer is down. Return Code (", status, ")");
    isDown();
  }
}
