/*
 * Gives the reports their access to the agents and to the location service, and the common form of
 * their host lines.
 */
#include "tools/domscan/domain.h"

#include <cstdlib>
#include <iostream>

#include "orblib/tav/src/core/corba_orb.h"
#include "tools/domscan/ending.h"

namespace domscan {

DSUser& agent_client() {
  DSUser* const user = DSUser::instance(1);
  // No client and one that is not logged in are treated alike. Callers get a usable reference or
  // do not get control back, as `finish` never returns.
  if (user && user->state() == DS_LOGGED_IN) return *user;
  std::cout << "\ndomscan: There are no agents running in your domain." << std::endl;
  finish(EXIT_SUCCESS);
}

ObjLocation::Agent_var location_service() {
  int no_words = 0;
  CORBA_ORB* const orb = CORBA::ORB_init(no_words, nullptr, nullptr);
  const CORBA_Object_var service = orb->resolve_initial_references("LocationService");
  return ObjLocation::Agent::_narrow(service);
}

void report_failure(const CORBA_Exception& failure) {
  std::cerr << "CORBA Exception during execution of domscan: " << failure << std::endl;
}

bool _isOAD(std::string_view name) {
  // Both words must occur: `Activation::OAD` passes, `Activation` alone does not.
  return name.find("Activation") != name.npos && name.find("OAD") != name.npos;
}

const char* host_text(const DSAddr& address, bool names) {
  const char* const name = names ? address.hostName() : nullptr;
  // An address whose name is not known falls back to its dotted quad, even with `names`.
  return name ? name : address.ntoa();
}

void print_host(const char* host) {
  if (host) std::cout << "\tHOST: " << host << '\n';
}

}  // namespace domscan
