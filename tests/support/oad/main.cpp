// test_oad [--kind 4|5] [--register ID NAME POLICY PATH [ARGUMENT...]]...
//
// Prints "ready" and its reference once the agents know of it and of every implementation on the
// command line. Those are advertised as ordinary providers, which clients can bind to, or with
// "--kind 5" as older daemons do it. Takes "-ORB" and "-OA" words for itself. SIGINT or SIGTERM
// ends it, and the servers that it has started.

#include <algorithm>
#include <iostream>
#include <vector>

#include "tests/support/oad/daemon.h"

namespace {

using Words = std::vector<std::string>;

/// Sends the clients that come for an implementation on to its server.
class Forwarder : public TAVServerInterceptor {
 public:
  explicit Forwarder(test::Daemon& daemon) : _daemon(daemon) {}

  IOP::IOR* locate_failed(unsigned long, CORBA_OctetSequence* key, TAVClosure&) override {
    return _daemon.forward(*key);
  }

 private:
  test::Daemon& _daemon;
};

class ForwarderFactory : public TAVServerInterceptorFactory {
 public:
  explicit ForwarderFactory(test::Daemon& daemon) : _daemon(daemon) {}

  TAVServerInterceptor* create(int, const IOP::TaggedProfile&) override {
    return new Forwarder(_daemon);
  }

 private:
  test::Daemon& _daemon;
};

struct Options {
  DSServiceType kind = DS_SVC_PROVIDER;
  std::vector<TAVEXT_CreationImplDef> implementations;
};

TAVEXT_CreationImplDef definition_of(const Words& words) {
  CORBA_StringSequence arguments;
  for (std::size_t i = 4; i < words.size(); ++i) {
    arguments.append(CORBA::string_dup(words[i].c_str()));
  }
  const auto policy = static_cast<CORBA::ULong>(std::stoul(words.at(2)));
  return {words[0].c_str(), words[1].c_str(), {}, words.at(3).c_str(), policy, arguments};
}

/// Throws std::logic_error when the words make no sense.
Options parse(const Words& words) {
  Options options;
  for (auto option = words.begin(); option != words.end();) {
    const auto next = std::find_if(option + 1, words.end(), [](const std::string& word) {
      return word == "--kind" || word == "--register";
    });
    const Words values(option + 1, next);
    if (*option == "--kind") {
      options.kind = static_cast<DSServiceType>(std::stoi(values.at(0)));
    } else if (*option == "--register") {
      options.implementations.push_back(definition_of(values));
    } else {
      throw std::invalid_argument(*option);
    }
    option = next;
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) try {
  CORBA_ORB* orb = CORBA::ORB_init(argc, argv);
  auto& adapter = dynamic_cast<TAVAdapter&>(*orb->BOA_init(argc, argv));
  Options options = parse({argv + 1, argv + argc});

  test::Daemon daemon(*orb, adapter, options.kind);
  ForwarderFactory forwarders(daemon);
  TAVChainServerIntercepFactory::add(&forwarders);
  for (TAVEXT_CreationImplDef& impl : options.implementations) {
    CORBA::release(daemon.reg_implementation(&impl));
  }
  std::cout << "ready " << daemon.reference() << std::endl;
  adapter.impl_is_ready();
  return 0;
} catch (const std::logic_error&) {
  std::cerr << "usage: test_oad [--kind 4|5] [--register ID NAME POLICY PATH [ARGUMENT...]]...\n";
  return 2;
} catch (const CORBA_Exception& failure) {
  std::cerr << "test_oad: " << failure._name() << '\n';
  return 1;
}
