#include "orblib/base/src/agent/fields.h"

#include <arpa/inet.h>

#include <bit>
#include <cstdint>
#include <cstring>

#include "orblib/base/src/process/printable.h"

namespace base {
namespace {

bool is_our_version(const KSString& version) {
  return std::strcmp(version.c_str(), kAgentProtocolVersion) == 0;
}

}  // namespace

bool accept_version(const KSString& version, KSistream& in) {
  if (is_our_version(version)) return true;
  in.tolerate_rest_of_object();
  return false;
}

std::string make_message_data(void* cookie, int length) {
  const auto word = htonl(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(cookie)));
  std::string data(reinterpret_cast<const char*>(&word), sizeof word);
  if (length > 0) data.resize(length);
  return data;
}

void* cookie_of(const std::string& data) {
  std::uint32_t word = 0;
  data.copy(reinterpret_cast<char*>(&word), sizeof word);
  return std::bit_cast<void*>(std::uintptr_t{ntohl(word)});
}

std::string read_message_data(KSistream& in) { return in.read_bytes(read_word<unsigned int>(in)); }

void write_message_data(KSostream& out, const std::string& data) {
  const auto length = static_cast<int>(data.size());
  (out << length).put(data.data(), length);
}

void print_message_head(KSostream& out, const KSString& version, int type, unsigned int number) {
  out << "Version:" << base::printable(version.c_str()).c_str() << endl;
  out << "Msg Type:" << type << endl;
  out << "Msg Num:" << number << endl;
}

void print_reply_fields(KSostream& out, int type, unsigned int request_number, int status) {
  out << "Reply Type:" << type << endl;
  out << "Request Num:" << request_number << endl;
  out << "Status:" << status << endl;
}

int compare_optional(const Ref<DSResource>& a, const Ref<DSResource>& b, int one_absent) {
  if (a && b) return a->compare(*b);
  return a || b ? one_absent : 0;
}

}  // namespace base
