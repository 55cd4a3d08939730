// What the records and messages of the agent protocol share in reading, writing and printing.
#pragma once

#include <string>

#include "orblib/base/src/object/strings.h"
#include "orblib/base/src/streams/istream.h"
#include "orblib/base/src/streams/ostream.h"

namespace base {

inline constexpr const char* kAgentProtocolVersion = "Tessaron 2.0";

/// An integer or enumeration of 32 bits, with whatever value the peer gave it; 0 when it is
/// missing.
template <class T>
T read_word(KSistream& in) {
  static_assert(sizeof(T) == sizeof(int));
  int word = 0;
  in >> word;
  return static_cast<T>(word);
}

/// Whether a message's tag is ours. If it is not, the rest of that message may be anything.
bool accept_version(const KSString& version, KSistream& in);

/// A message's data: the low 32 bits of `cookie`, then zeros. A length of 0 stands for 4.
std::string make_message_data(void* cookie, int length);
/// The cookie that a message's data begins with.
void* cookie_of(const std::string& data);

std::string read_message_data(KSistream& in);
void write_message_data(KSostream& out, const std::string& data);

void print_message_head(KSostream& out, const KSString& version, int type, unsigned int number);
void print_reply_fields(KSostream& out, int type, unsigned int request_number, int status);

/// The order of two objects that may be absent, and `one_absent` when just one is.
int compare_optional(const Ref<DSResource>& a, const Ref<DSResource>& b, int one_absent);

}  // namespace base
