// The processes of a domain for the tests of whole reports: banks, a daemon, and what the tool
// prints of them.
#pragma once

#include <string>
#include <vector>

#include "orblib/CORBA/src/basic/repository_id.h"
#include "tests/system/tool.h"

namespace test {

inline const std::string kAccountId = "IDL:Bank/Account:1.0";
inline const std::string kOadId = TAV_REPOSITORY_ID("Activation/OAD");
inline const std::string kOneOad = "\ndomscan: Found 1 OADs in your domain\n\tHOST: 127.0.0.1\n";
inline const std::string kDaemon = "\n\t\tREPOSITORY ID: " + kOadId + "\n\t\t\tOBJECT NAME: oad\n";

inline std::string host(const std::string& address) { return "\tHOST: " + address + "\n"; }

inline std::string account(const std::string& name) {
  return "\n\t\tREPOSITORY ID: " + kAccountId + "\n\t\t\tOBJECT NAME: " + name + "\n";
}

/// The head of the report on `count` agents, with the connected one on 127.0.0.1.
inline std::string agents(int count) {
  return "\ndomscan: Found " + std::to_string(count) + " agents at port " +
         std::to_string(agent_port()) + "\n" + host("127.0.0.1");
}

/// A bank server with one account, started by hand.
struct Bank : Process {
  Bank(const std::string& address, const std::string& agent, const std::string& name)
      : Process({built("bin/bank_server"), "-OAipaddr", address, "-ORBagentaddr", agent, name}) {
    read_line();
  }
};

/// An activation daemon that holds the account "Pension".
struct Daemon : Process {
  explicit Daemon(const std::string& service_type = "4")
      : Process({built("tests/bin/test_oad"), "-OAipaddr", "127.0.0.1", "-ORBagentaddr",
                 "127.0.0.1", "--kind", service_type, "--register", kAccountId, "Pension", "0",
                 built("bin/bank_server"), "Pension"}) {
    read_until("ready");
  }
};

/// The connected agent on 127.0.0.1, which names the four others; the second, which names them
/// too, so that a client can turn to it; the daemon and Checking with the first, Savings with the
/// second. Each object is on the host of the agent that holds it. The first may name more, and the
/// second may leave the first unnamed.
struct FiveHosts {
  explicit FiveHosts(std::vector<std::string> also_named = {}, bool second_names_near = true)
      : near("127.0.0.1", named("127.0.0.1", also_named)),
        second("127.0.0.2", named(second_names_near ? "127.0.0.2" : "127.0.0.1", {}, "127.0.0.2")) {
  }

  /// The agents of the domain other than `self` and `also_self`, after `more`.
  static std::vector<std::string> named(const std::string& self, std::vector<std::string> more,
                                        const std::string& also_self = "") {
    for (const char* other : {"127.0.0.1", "127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"}) {
      if (other != self && other != also_self) more.emplace_back(other);
    }
    return more;
  }

  Agent near;
  Agent second;
  Agent third{"127.0.0.3"}, fourth{"127.0.0.4"}, fifth{"127.0.0.5"};
  const Daemon daemon;
  const Bank checking{"127.0.0.1", "127.0.0.1", "Checking"};
  const Bank savings{"127.0.0.2", "127.0.0.2", "Savings"};
};

inline const std::string kPension = kActivable + host("127.0.0.1") + account("Pension");
/// With the daemon, Checking on 127.0.0.1 and Savings on 127.0.0.2.
inline const std::string kImplementations = kPension + kManual + host("127.0.0.2") +
                                            account("Savings") + host("127.0.0.1") +
                                            account("Checking") + kDaemon;

}  // namespace test
