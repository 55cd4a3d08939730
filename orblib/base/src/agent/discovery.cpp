#include "orblib/base/src/agent/discovery.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "orblib/base/src/agent/agent_message.h"
#include "orblib/base/src/agent/clock.h"
#include "orblib/base/src/agent/orb_settings.h"
#include "orblib/base/src/agent/sockets.h"
#include "orblib/base/src/agent/user.h"
#include "orblib/base/src/process/host.h"
#include "orblib/base/src/process/immortal.h"

namespace base {
namespace {

constexpr int kAttempts = 5;

using Found = std::optional<FoundAgent>;

bool has_address(const std::string& host) { return resolve_host(host.c_str()).has_value(); }

/// Each search of the process asks again, but a name is said to have no address only once.
void tell_once(const std::string& host) {
  static const Immortal<std::optional<std::string>> told;
  if (*told == host) return;
  tell_no_address(host);
  *told = host;
}

/// One search, with its socket and its question.
class Discovery {
 public:
  explicit Discovery(int port) : _port(port) { bind_locally_or_exit(_stream); }

  Found ask_chosen_host() {
    const std::optional<std::string> host = orb_property("ORBagentaddr");
    if (!host) return std::nullopt;
    if (!has_address(*host)) {
      // A chosen name that is wrong would otherwise show only as a search that found nothing.
      tell_once(*host);
    } else if (Found agent = _tryAgent(host->c_str())) {
      return agent;
    }
    _stream.close();
    _stream.bind(0);
    return std::nullopt;
  }

  Found ask_this_host() {
    const bool answered = connect_to(_stream, DSAddr(_port)) == KSudpstream::kOk &&
                          _stream.send(_question) == KSudpstream::kOk &&
                          await_input(_stream.fd()) > 0;
    return answered ? read_answer() : std::nullopt;
  }

  Found ask_listed_hosts() {
    bind_locally(_stream);
    for (DSResource& host : *DSUser::_getAgentList()) {
      if (Found agent = _tryAgent(static_cast<TAVString&>(host).c_str())) return agent;
    }
    return std::nullopt;
  }

  Found ask_every_host() {
    if (!DSUser::_getAgentList()->isEmpty()) {
      std::cout << "Corvane: Unable to contact agent in local node or from list provided. \n"
                << "Will try to locate using broadcast." << std::endl;
    }
    return _tryAgent(nullptr);
  }

 private:
  /// Without a host, it broadcasts.
  Found _tryAgent(const char* host) {
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
      const int status =
          host ? _stream.send(host, _port, _question) : _stream.broadcast(_question, _port);
      if (status != KSudpstream::kOk) break;
      if (!input_arrives()) continue;
      if (Found agent = read_answer()) return agent;
    }
    return std::nullopt;
  }

  bool input_arrives() const {
    const int ready = await_input(_stream.fd());
    if (ready >= 0) return ready > 0;
    std::perror("DSUser::connect: select:");
    std::cout << "DSUser:: select error\n" << std::flush;
    std::exit(EXIT_FAILURE);
  }

  Found read_answer() {
    sockaddr_in from{};
    const auto reply = received<DSAReply>(_stream.receive(&from));
    if (!reply || reply->reply_type != DSAReply::AREP_LOCATED ||
        reply->status != DSAReply::AST_OK) {
      return std::nullopt;
    }
    const auto* address = object_cast<DSAddr>(reply->object.get());
    if (!address) return std::nullopt;
    return FoundAgent{*address, from.sin_addr.s_addr};
  }

  const int _port;
  const DSAMessage _question{DSAMessage::AMSG_LOCATE_AGENT};
  KSudpstream _stream;
};

}  // namespace

std::optional<FoundAgent> discover_agent(int port) {
  Discovery discovery(port);
  if (Found agent = discovery.ask_chosen_host()) return agent;
  if (Found agent = discovery.ask_this_host()) return agent;
  if (Found agent = discovery.ask_listed_hosts()) return agent;
  return discovery.ask_every_host();
}

}  // namespace base
