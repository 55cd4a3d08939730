// For tests whose own process is the server, with hand-written peers as its clients.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/giop_peer.h"
#include "tests/support/probe/probe.h"

namespace probe {

/// ORB_init and BOA_init with these words, on loopback and without the agents.
inline TAVSimpleAdapter& start_adapter(std::vector<std::string> words = {}) {
  words.insert(words.begin(),
               {"test", "-ORBagent", "0", "-OAagent", "0", "-OAipaddr", "127.0.0.1"});
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  int argc = static_cast<int>(argv.size());
  CORBA_ORB* orb = CORBA::ORB_init(argc, argv.data());
  return dynamic_cast<TAVSimpleAdapter&>(*orb->BOA_init(argc, argv.data()));
}

inline CORBA_ORB& orb() {
  int no_words = 0;
  return *CORBA::ORB_init(no_words, nullptr);
}

inline wire::Reference reference_of(CORBA_Object* object) {
  return wire::from_ior_string(text(orb().object_to_string(object)));
}

/// Runs the dispatcher until the condition holds.
template <class Condition>
void serve_until(Condition holds) {
  const auto deadline = test::Clock::now() + test::kPatience;
  while (!holds()) {
    if (test::Clock::now() > deadline) throw std::runtime_error("served in vain");
    timeval slice{0, 2000};
    dpDispatcher::instance()->dispatch(&slice);
  }
}

/// Serves until the peer has its next message, or the end of its connection.
inline std::optional<wire::Message> await(wire::Peer& peer) {
  serve_until([&] { return test::readable(peer.fd(), {}); });
  return peer.next();
}

inline wire::Message ask(wire::Peer& peer, const wire::Writer& message) {
  peer.send(message);
  return await(peer).value();
}

/// The name of the standard exception that a reply reports; empty for any other reply.
inline std::string system_exception_in(wire::Message reply) {
  if (reply.kind != wire::kReply || reply.status != wire::kSystemException) return "";
  const std::string id = reply.body.string();
  const auto start = id.rfind('/') + 1;
  return id.substr(start, id.rfind(':') - start);
}

}  // namespace probe
