// The processes of a domain for the tests of whole reports: banks, a daemon, and what the tool
// prints of them.
#pragma once

#include <string>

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

inline const std::string kPension = kActivable + host("127.0.0.1") + account("Pension");
/// With the daemon, Checking on 127.0.0.1 and Savings on 127.0.0.2.
inline const std::string kImplementations = kPension + kManual + host("127.0.0.2") +
                                            account("Savings") + host("127.0.0.1") +
                                            account("Checking") + kDaemon;

}  // namespace test
