#include "tools/domscan/domain.h"

#include <cstdlib>
#include <iostream>

namespace domscan {

DSUser& agent_client() {
  DSUser* const user = DSUser::instance(1);
  if (user && user->state() == DS_LOGGED_IN) return *user;
  std::cout << "\ndomscan: There are no agents running in your domain." << std::endl;
  std::exit(EXIT_SUCCESS);
}

bool _isOAD(std::string_view name) {
  return name.find("Activation") != name.npos && name.find("OAD") != name.npos;
}

const char* host_text(const DSAddr& address, bool names) {
  return names ? address.hostName() : address.ntoa();
}

void print_host(const char* host) {
  if (host) std::cout << "\tHOST: " << host << '\n';
}

}  // namespace domscan
