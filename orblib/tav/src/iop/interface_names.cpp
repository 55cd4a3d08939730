#include <string>
#include <string_view>

#include "orblib/CORBA/src/basic/string_var.h"
#include "orblib/tav/src/iop/util.h"

namespace {

constexpr std::string_view kScheme = "IDL:";

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
  std::string result;
  for (auto at = text.find(from); at != std::string_view::npos; at = text.find(from)) {
    result.append(text.substr(0, at)).append(to);
    text.remove_prefix(at + from.size());
  }
  return result.append(text);
}

}  // namespace

char* TAVUtil::repid_to_ifname(const char* repid) {
  std::string_view path = repid ? repid : "";
  const auto scheme = path.find(kScheme);
  if (scheme == std::string_view::npos) return CORBA::string_dup("");
  path.remove_prefix(scheme + kScheme.size());
  return CORBA::string_dup(replace_all(path.substr(0, path.find(':')), "/", "::").c_str());
}

char* TAVUtil::ifname_to_repid(const char* name) {
  const std::string id = std::string(kScheme) + replace_all(name ? name : "", "::", "/") + ":1.0";
  return CORBA::string_dup(id.c_str());
}
