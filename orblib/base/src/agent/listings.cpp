// The listings. Names and providers may not fit in a datagram, so they come over TCP.
#include <arpa/inet.h>

#include <cerrno>
#include <iostream>
#include <set>
#include <utility>

#include "orblib/base/src/agent/agent_message.h"
#include "orblib/base/src/agent/clock.h"
#include "orblib/base/src/agent/sockets.h"
#include "orblib/base/src/agent/user.h"
#include "orblib/base/src/net/tcp_stream.h"

namespace {

using base::Unheard;

constexpr int kAttempts = 3;
constexpr unsigned char kPriority = 10;
/// In seconds: a listing that has sent nothing for so long will not come.
constexpr long kSilence = 10;

template <class Wanted>
DSSet* keep_only(DSSet* listing) {
  if (!listing) return nullptr;
  auto wanted = listing->elements();
  const auto stray = [](const auto& element) { return !base::object_cast<Wanted>(element.get()); };
  if (std::erase_if(wanted, stray) == 0) return listing;
  listing->removeAll();
  for (const auto& element : wanted) listing->add(*element);
  return listing;
}

/// Reads one frame, however slowly it comes. Null with the status -999 when nothing comes for
/// `kSilence` seconds; the open stream itself never gives that status.
KSTransObject* receive_unless_silent(KStcpstream& stream, int& status) {
  stream.blocking(false);
  for (;;) {
    if (base::InputWait(stream.fd(), kSilence)() <= 0) {
      status = DSUser::kAgentFailed;
      return nullptr;
    }
    KSTransObject* const object = stream.receive(status);
    if (status != KStcpstream::kPartlyRead && status != KStcpstream::kNoData) return object;
  }
}

enum class Heard { kDatagram, kNothing, kRefusal, kFailure };

/// Waits up to a second for the agent's own datagram, and drops those of strangers meanwhile.
/// `agent` is the peer as the system took it.
Heard await_datagram_from(const KSudpstream& stream, const sockaddr_in& agent) {
  const base::InputWait second(stream.fd(), 1);
  for (;;) {
    const int ready = second();
    if (ready < 0) return Heard::kFailure;
    if (ready == 0) return Heard::kNothing;
    const std::optional<sockaddr_in> from = base::next_sender(stream.fd());
    if (!from) return errno == ECONNREFUSED ? Heard::kRefusal : Heard::kFailure;
    if (from->sin_addr.s_addr == agent.sin_addr.s_addr && from->sin_port == agent.sin_port) {
      return Heard::kDatagram;
    }
    base::skip_datagram(stream.fd());
  }
}

Heard send_and_await(KSudpstream& stream, const KSTransObject& question, const sockaddr_in& agent) {
  switch (stream.send(question)) {
    case KSudpstream::kOk:
      return await_datagram_from(stream, agent);
    case KSudpstream::kRefused:
      return Heard::kRefusal;
    default:
      return Heard::kFailure;
  }
}

}  // namespace

DSSet* DSUser::allAgentAddresses(int& status) {
  const InUse in_use(*this);
  status = refusal();
  if (status != kOk) return nullptr;
  const Answer answer = ask(DSRequest::REQ_ALL_AGENTS, nullptr, kLookUp);
  status = answer.status_or(kAgentFailed);
  return status == kOk ? copy_set_in(*answer.reply) : nullptr;
}

DSSet* DSUser::allNames(int& status, int all) {
  return keep_only<DSName>(_requestSets(status, DSRequest(DSRequest::REQ_ALL_NAMES), all));
}

DSSet* DSUser::allProviders(DSName* name, int& status, int all) {
  const DSRequest request(DSRequest::REQ_ALL_PROVIDERS, name);
  return keep_only<DSProvider>(_requestSets(status, request, all));
}

DSSet* DSUser::_requestSets(int& status, const DSRequest& request, int all) {
  const InUse in_use(*this);
  status = refusal();
  if (status != kOk) return nullptr;
  if (all) return _requestAllSets(status, request);
  return _requestSetRemote(status, DSAddr(_agent_port, _agent_address.address()), request);
}

DSSet* DSUser::_requestAllSets(int& status, const DSRequest& request) {
  // The request for the others may turn to another agent, which may or may not name the lost one.
  const DSAddr first(_agent_port, _agent_address.address());
  const base::Ref others(allAgentAddresses(status));
  const DSAddr connected(_agent_port, _agent_address.address());
  const bool turned = first.compare(connected) != 0;
  if (status != kOk) {
    _silent_agents.missed_at_once(connected,
                                  status == kAgentFailed ? Unheard::kNoOthers : why_unanswered());
    if (turned) {
      _silent_agents.missed_at_once(first,
                                    _former_refused ? Unheard::kRefused : Unheard::kNoAnswer);
    }
    return nullptr;
  }
  std::unique_ptr<DSSet> whole(_requestSets(status, request, false));
  if (status != kOk) return whole.release();

  // An agent that names itself, or another twice, gives the same set again.
  std::set<std::pair<unsigned int, int>> asked;
  const auto ask = [&](const DSAddr& agent) {
    if (is_connected_agent(agent) || !asked.emplace(agent.address(), agent.port()).second) return;
    int skipped_if_failed = kOk;
    const base::Ref part(_requestSetRemote(skipped_if_failed, agent, request));
    if (!part) return;
    if (!whole) whole = std::make_unique<DSSet>();
    whole->merge(*part);
  };
  if (others) {
    for (const DSResource& element : *others) {
      if (const auto* agent = base::object_cast<DSAddr>(&element)) {
        ask(*agent);
      } else if (debug()) {
        std::cout << "Expected a DSAddr in reply: [" << element << "]" << std::endl;
      }
    }
  }
  // The agent lost in the request is asked like any other, though the new one may not name it.
  if (turned) ask(first);
  return whole.release();
}

bool DSUser::is_connected_agent(const DSAddr& agent) const {
  if (agent.port() != _agent_port) return false;
  return agent.address() == _agent_address.address() ||
         (_agent_source != 0 && agent.address() == _agent_source);
}

DSSet* DSUser::_requestSetRemote(int& status, const DSAddr& agent, const DSRequest& request) {
  status = kAgentFailed;
  const bool connected = agent.address() == _agent_address.address() && agent.port() == _agent_port;
  if (_silent_agents.passes_by(agent, connected, _silence_patience)) return nullptr;
  for (;;) {
    DSSet* const listing = ask_for_set(status, agent, request);
    if (listing) {
      _silent_agents.heard(agent);
      return listing;
    }
    if (!_silent_agents.ask_again(agent, _unheard.why, _unheard.silent)) return nullptr;
  }
}

DSSet* DSUser::ask_for_set(int& status, const DSAddr& agent, const DSRequest& request) {
  const base::Ref handler(_getClientHandlerAddr(status, agent));
  if (!handler) return nullptr;
  status = kAgentFailed;
  KStcpstream stream;
  const base::Connection connection = base::connect_within(stream, *handler, kSilence);
  if (connection != base::Connection::kMade ||
      stream.send(request, kPriority) != KStcpstream::kOk) {
    // A handler that never takes the connection is as silent as one that never answers.
    _unheard = {Unheard::kNoConnection, connection == base::Connection::kTimedOut};
    return nullptr;
  }
  const auto reply = base::received<DSReply>(receive_unless_silent(stream, status));
  DSSet* const listing = reply ? copy_set_in(*reply) : nullptr;
  if (!listing && status == kAgentFailed) {
    _unheard = {Unheard::kNoAnswer, true};
  } else if (!listing) {
    _unheard = {Unheard::kUnreadable, false};
  }
  return listing;
}

DSAddr* DSUser::_getClientHandlerAddr(int& status, const DSAddr& agent) {
  KSudpstream stream;
  base::bind_locally_or_exit(stream);
  status = kAgentFailed;
  const auto fail = [&](Unheard why, bool silent) -> DSAddr* {
    _unheard = {why, silent};
    return nullptr;
  };
  if (base::connect_to(stream, agent) != KSudpstream::kOk) return fail(Unheard::kRefused, false);
  // Nothing else uses the socket. Where nothing listens, the refusal then comes at once.
  const std::optional<sockaddr_in> peer = base::connect_in_system(stream.fd(), agent);
  if (!peer) return fail(Unheard::kRefused, false);

  const DSAMessage question(DSAMessage::AMSG_CLIENT_HANDLER);
  bool answered = false;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const Heard heard = send_and_await(stream, question, *peer);
    if (heard == Heard::kRefusal) return fail(Unheard::kRefused, true);
    if (heard == Heard::kFailure) return fail(Unheard::kNoAnswer, false);
    if (heard == Heard::kNothing) continue;
    answered = true;
    const auto reply = base::received<DSAReply>(stream.receive());
    if (!reply) return fail(Unheard::kUnreadable, false);
    if (const auto* address = base::object_cast<DSAddr>(reply->object.get())) {
      status = kOk;
      // An agent that listens at every address names none: its handler is where it was asked.
      const unsigned int host =
          address->address() != INADDR_ANY ? address->address() : peer->sin_addr.s_addr;
      return new DSAddr(address->port(), host);
    }
  }
  return answered ? fail(Unheard::kUnreadable, false) : fail(Unheard::kNoAnswer, true);
}

DSSet* DSUser::copy_set_in(const DSReply& reply) const {
  const auto* set = base::object_cast<DSSet>(reply.payload.get());
  if (!set) complain("Reply did not contain a DSSet: \n", reply);
  return set ? new DSSet(*set) : nullptr;
}
