#include "orblib/base/src/process/host.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/utsname.h>

#include <cstring>

namespace base {
namespace {

/// A host without a resolver answers TRY_AGAIN for ever.
constexpr int kLookUpTries = 3;

template <class LookUp>
hostent* with_retries(LookUp look_up) {
  for (int tries = 1;; ++tries) {
    hostent* entry = look_up();
    if (entry || h_errno != TRY_AGAIN || tries == kLookUpTries) return entry;
  }
}

std::string cut_name(const char* name) { return {name, ::strnlen(name, kMaxHostName)}; }

}  // namespace

std::optional<std::string> own_host_name() {
  utsname system{};
  if (::uname(&system) < 0) return std::nullopt;
  return system.nodename;
}

std::optional<std::string> system_version() {
  utsname system{};
  if (::uname(&system) < 0) return std::nullopt;
  return system.release;
}

hostent* find_host(const char* name) {
  if (!name) return nullptr;
  hostent* entry = with_retries([name] { return ::gethostbyname(name); });
  return entry && entry->h_addrtype == AF_INET && entry->h_addr_list[0] ? entry : nullptr;
}

std::uint32_t first_address(const hostent& entry) {
  std::uint32_t address = 0;
  std::memcpy(&address, entry.h_addr_list[0], sizeof address);
  return address;
}

std::optional<std::uint32_t> resolve_host(const char* host) {
  if (in_addr quad{}; host && ::inet_aton(host, &quad)) return quad.s_addr;
  if (const hostent* entry = find_host(host)) return first_address(*entry);
  return std::nullopt;
}

std::optional<std::string> host_name_of(std::uint32_t address) {
  const hostent* entry =
      with_retries([&address] { return ::gethostbyaddr(&address, sizeof address, AF_INET); });
  if (!entry || !entry->h_name) return std::nullopt;
  return cut_name(entry->h_name);
}

}  // namespace base
