// What the system knows of this host and of others. Addresses are IPv4, in network byte order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

struct hostent;

namespace base {

/// Longer host names are cut to this many characters.
inline constexpr std::size_t kMaxHostName = 100;

/// This host's name; nothing, with `errno` set, when the system won't tell.
std::optional<std::string> own_host_name();

/// The operating system's version text, which begins "major.minor".
std::optional<std::string> system_version();

/// Looks a name up, with three tries at most while the resolver says "try again". The entry is
/// the system's, has at least one address, and lasts until the next look-up. Null: no such host.
hostent* find_host(const char* name);

/// The first address of an entry from `find_host`.
std::uint32_t first_address(const hostent& entry);

/// The address of a dotted quad, without asking the resolver, or else of a host name.
std::optional<std::uint32_t> resolve_host(const char* host);

/// The official name of an address, by a reverse look-up bounded like `find_host`.
std::optional<std::string> host_name_of(std::uint32_t address);

}  // namespace base
