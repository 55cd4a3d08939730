// The report on the object implementations.
#include <arpa/inet.h>

#include <iostream>
#include <string>
#include <string_view>

#include "tools/domscan/catalogue.h"
#include "tools/domscan/domain.h"
#include "tools/domscan/listings.h"

namespace domscan {
namespace {

constexpr char kSeparator = '_';
constexpr std::size_t kLongestHost = 16;

/// Fills the catalogues from the location service. False when it is missing or fails.
bool all_30_implementations(DSDictionary& activable, DSDictionary& manual) try {
  const ObjLocation::Agent_var service = location_service();
  if (CORBA::is_nil(service)) {
    std::cerr << "Unable to locate initial LocationService\n"
              << "\tWill use Corvane 2.0 domscan mechanism" << std::endl;
    return false;
  }

  const ObjLocation::DescSeqSeq_var groups = service->all_available_descs();
  for (const ObjLocation::DescSeq& group : *groups) {
    for (const ObjLocation::Desc& desc : group) {
      add_strings_to_dict(desc.repository_id, desc.instance_name, desc.profile.host,
                          desc.activable ? activable : manual);
    }
  }
  return true;
} catch (const CORBA_Exception& failure) {
  report_failure(failure);
  return false;
}

/// Takes the text before the first separator out of `rest`, and the separator with it.
std::string take_field(std::string_view& rest) {
  std::string field(rest.substr(0, rest.find(kSeparator)));
  rest.remove_prefix(std::min(field.size() + 1, rest.size()));
  return field;
}

/// An implementation is registered under several names. The one that counts here has the form
/// HOST_ID or HOST_ID_INSTANCE, where the host is a dotted quad.
void add_dsname_to_dict(DSDictionary& dict, const DSName& name) {
  std::string_view rest = name.text();
  if (rest.find(kSeparator) > kLongestHost) return;
  const std::string host = take_field(rest);
  if (::inet_addr(host.c_str()) == INADDR_NONE) return;
  const std::string repository_id = take_field(rest);
  if (_isOAD(repository_id)) return;
  add_strings_to_dict(repository_id.c_str(), std::string(rest).c_str(), host.c_str(), dict);
}

/// Fills the catalogues from the names registered with the agents.
void all_20_implementations(DSDictionary& activable, DSDictionary& manual) {
  int status = 0;
  const base::Ref registered(agent_client().allNames(status, true));
  if (!registered) return;
  for (const DSResource& element : *registered) {
    const auto* name = base::object_cast<DSName>(&element);
    if (name && name->service_type == DS_SVC_OAD) add_dsname_to_dict(activable, *name);
    if (name && name->service_type == DS_SVC_PROVIDER) add_dsname_to_dict(manual, *name);
  }
}

}  // namespace

void all_implementations(const char* pattern, bool use_agent_names, bool names) {
  DSDictionary activable;
  DSDictionary manual;
  if (!all_30_implementations(activable, manual) || use_agent_names) {
    all_20_implementations(activable, manual);
  }

  if (activable.isEmpty()) {
    std::cout << "\ndomscan: There are no Object Implementations registered with OADs."
              << std::endl;
  } else {
    print_dict(activable, pattern,
               "\ndomscan: Following are the list of Implementations registered with OADs.", names);
  }
  if (manual.isEmpty()) {
    std::cout << "\ndomscan: There are no manually started Object Implementations." << std::endl;
  } else {
    print_dict(manual, pattern,
               "\ndomscan: Following are the list of Implementations started manually.", names);
  }
}

}  // namespace domscan
