// Broadcasting, and the table of local interfaces that it goes by.
#include <net/if.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "orblib/base/src/collections/wrapper.h"
#include "orblib/base/src/net/udp_stream.h"
#include "orblib/base/src/process/base_util.h"

namespace {

constexpr unsigned int kTableRequest = 16;

/// The wrapper in a table of interfaces, which owns what it wraps.
class InterfaceWrapper : public DSWrapper {
 public:
  // The base takes the raw pointer first, while the parameter still owns the object. Moving the
  // owner afterwards leaves the object where it is, so that pointer stays good.
  explicit InterfaceWrapper(std::unique_ptr<DSLocalAddr> interface)
      : DSWrapper(interface.get()), _interface(std::move(interface)) {}

 private:
  std::unique_ptr<DSLocalAddr> _interface;
};

void add_interface(DSDictionary& table, const DSAddr& own, const DSAddr& netmask,
                   const DSAddr& broadcast) {
  auto interface = std::make_unique<DSLocalAddr>(DSLocalAddr{own.port(), netmask, broadcast});
  // Both temporary references go at the end of this statement; after it the key and the wrapper
  // live only by references that the table holds.
  table.addAssoc(*base::make_ref<DSAddr>(own),
                 *base::make_ref<InterfaceWrapper>(std::move(interface)));
}

// The casts here and in interface_in are unchecked: they hold for entries made by add_interface.
DSAddr& own_address_in(DSResource& entry) {
  return static_cast<DSAddr&>(*static_cast<DSAssoc&>(entry).key());
}

const DSLocalAddr& interface_in(DSResource& entry) {
  const auto& wrapper = static_cast<DSWrapper&>(*static_cast<DSAssoc&>(entry).value());
  return *static_cast<const DSLocalAddr*>(wrapper.address());
}

// BEACON_LOCAL_FILE comes first, and CORVANE_ADM counts only when that is not set, not when its
// file fails to open. With neither set the stream comes back unopened, and getLocalFile finds no
// entry in it.
std::ifstream open_interface_file() {
  std::ifstream file;
  if (const char* name = BaseUtil::GetProperty("BEACON_LOCAL_FILE")) {
    file.open(name);
    if (!file) std::cout << "DSAgentHandler::Unable to open localaddr file - " << name << std::endl;
  } else if (const char* folder = BaseUtil::GetProperty("CORVANE_ADM")) {
    file.open(std::string(folder) + "/localaddr");
  }
  return file;
}

/// One record for each address of each interface.
std::optional<std::vector<ifreq>> list_interfaces(int fd) {
  // Asked without a buffer, the system says how large one must be.
  ifconf request{};
  if (::ioctl(fd, SIOCGIFCONF, &request) < 0) return std::nullopt;
  std::vector<ifreq> records(request.ifc_len / sizeof(ifreq));
  // An empty vector may give a null data(), with which the second call would merely ask for the
  // size again.
  if (records.empty()) return records;
  request.ifc_req = records.data();
  if (::ioctl(fd, SIOCGIFCONF, &request) < 0) return std::nullopt;
  // The system leaves in ifc_len the bytes it filled. With room for 3 records and one address gone
  // since the first call, 2 are kept and the blank third is cut off.
  records.resize(request.ifc_len / sizeof(ifreq));
  return records;
}

/// Asks about a copy of the whole record: its address tells apart those of one interface.
std::optional<DSAddr> ask_address(int fd, unsigned long question, ifreq record, int port) {
  if (::ioctl(fd, question, &record) < 0) return std::nullopt;
  sockaddr_in answer{};
  std::memcpy(&answer, &record.ifr_addr, sizeof answer);
  return DSAddr(port, answer.sin_addr.s_addr);
}

bool reaches_other_hosts(int flags) {
  return (flags & IFF_UP) && !(flags & IFF_LOOPBACK) && (flags & (IFF_BROADCAST | IFF_POINTOPOINT));
}

}  // namespace

std::ostream& operator<<(std::ostream& stream, const DSLocalAddr& interface) {
  stream << "Subnet: " << interface.netmask.ntoa();
  return stream << "  Broadcast: " << interface.broadcast.ntoa();
}

int KSudpstream::broadcast(const KSTransObject& object, int port) {
  if (!is_open()) {
    errno = EBADF;
    return report_errno(kSystemError, "KSudpstream::send: write");
  }
  if (make_frame(object) != kOk) return status();
  // The file is tried first, and the system is asked only when it gives no entry. getLocalAddr
  // gives a table even on failure, so that table is kept for later broadcasts, and an empty one
  // leaves the loop nothing to send to.
  if (!_interfaces) _interfaces.reset(getLocalFile(port));
  if (!_interfaces) _interfaces.reset(getLocalAddr(port));
  for (DSResource& entry : *_interfaces) {
    if (send_frame(interface_in(entry).broadcast.socket_address()) != kOk) break;
  }
  return status();
}

DSDictionary* KSudpstream::getLocalFile(int port) {
  std::ifstream file = open_interface_file();
  auto table = std::make_unique<DSDictionary>(kTableRequest);
  for (std::string own; file >> own;) {
    // A # counts only where an own address is expected. Other words are taken three at a time,
    // whatever the line breaks, and an incomplete last group is dropped.
    if (own.starts_with('#')) {
      std::getline(file, own);
    } else if (std::string netmask, broadcast; file >> netmask >> broadcast) {
      add_interface(*table, DSAddr(port, own.c_str()), DSAddr(port, netmask.c_str()),
                    DSAddr(port, broadcast.c_str()));
    }
  }
  return table->isEmpty() ? nullptr : table.release();
}

DSDictionary* KSudpstream::getLocalAddr(int port) {
  report(kOk);
  auto table = std::make_unique<DSDictionary>(kTableRequest);
  const std::optional<std::vector<ifreq>> records = list_interfaces(fd());
  if (!records) {
    syserror("KSudpstream::broadcast: ioctl");
    return table.release();
  }
  for (const ifreq& record : *records) {
    if (record.ifr_addr.sa_family != AF_INET) continue;
    // The flags overwrite the union that holds the address, so they go into a copy and the record
    // stays whole for the questions below.
    ifreq state = record;
    if (::ioctl(fd(), SIOCGIFFLAGS, &state) < 0) {
      syserror("KSudpstream::broadcast: ioctl error");
      continue;
    }
    if (!reaches_other_hosts(state.ifr_flags)) continue;

    const bool point_to_point = (state.ifr_flags & IFF_POINTOPOINT) != 0;
    const auto own = ask_address(fd(), SIOCGIFADDR, record, port);
    const auto netmask = ask_address(fd(), SIOCGIFNETMASK, record, port);
    const auto others =
        ask_address(fd(), point_to_point ? SIOCGIFDSTADDR : SIOCGIFBRDADDR, record, port);
    if (own && netmask && others) {
      add_interface(*table, *own, *netmask, *others);
    } else {
      syserror("KSudpstream::getLocalAddr: ioctl");
    }
  }
  return table.release();
}

DSAddr* KSudpstream::searchLocalAddr(const sockaddr_in* address) const {
  if (!_interfaces) return nullptr;
  for (DSResource& entry : *_interfaces) {
    DSAddr& own = own_address_in(entry);
    // A differing bit inside the netmask means another subnet. With a mask whose last byte is 0,
    // addresses that differ only by ending in 5 and in 77 leave 0 here and match. The first match
    // wins, and the table still owns the result.
    const unsigned int differing_bits = own.address() ^ address->sin_addr.s_addr;
    if ((differing_bits & interface_in(entry).netmask.address()) == 0) return &own;
  }
  return nullptr;
}
