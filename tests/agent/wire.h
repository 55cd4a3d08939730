// The agent protocol in hand-written bytes. Each piece assumes that its class is new to the stream.
#pragma once

#include <string>

#include "tests/base/fixtures.h"

namespace test::agent_wire {

inline const Bytes kVersion = hex("0000000c 00000010 'Tessaron 2.0' 00000000");
inline const Bytes kNoCookie = hex("00000004 00000000");

inline const Bytes kRequest = hex("':' 000000 0000000c 'DSRequest' 000000");
inline const Bytes kReply = hex("':' 000000 00000008 'DSReply' 00");
inline const Bytes kAgentMessage = hex("':' 000000 0000000c 'DSAMessage' 0000");
inline const Bytes kAgentReply = hex("':' 000000 0000000c 'DSAReply' 00000000");
inline const Bytes kName = hex("':' 000000 00000008 'DSName' 0000");
inline const Bytes kProvider = hex("':' 000000 0000000c 'DSProvider' 0000");
inline const Bytes kLogin = hex("':' 000000 00000008 'DSLogin' 00");

/// A `KSString` by value.
inline Bytes text(std::string characters) {
  const std::size_t length = characters.size();
  characters.resize((length + 4) / 4 * 4);
  return word(length) + word(characters.size()) + bytes_of(characters);
}

/// The fields of an ordinary name.
inline Bytes name(const std::string& characters, const Bytes& resource = kNull) {
  return text(characters) + word(1) + word(4) + resource;
}

/// The fields of the address 127.0.0.`host`.
inline Bytes loopback(std::uint8_t host, int port) { return Bytes{127, 0, 0, host} + word(port); }

inline Bytes request(unsigned number, int type, const Bytes& payload = kNull) {
  return kRequest + kVersion + word(1) + word(number) + kNoCookie + word(type) + payload;
}

inline Bytes reply(unsigned number, int type, unsigned answered, int status = 0,
                   const Bytes& payload = kNull) {
  return kReply + kVersion + word(2) + word(number) + kNoCookie + word(type) + word(answered) +
         word(status) + payload;
}

inline Bytes agent_message(unsigned number, int type, const Bytes& object = kNull) {
  return kAgentMessage + kVersion + word(type) + word(number) + object + kNoCookie;
}

inline Bytes agent_reply(unsigned answered, const Bytes& object, int type = 5, int status = 0) {
  return kAgentReply + kVersion + word(5) + word(1) + object + kNoCookie + word(type) +
         word(answered) + word(status);
}

/// The number of the message in a frame: it follows the version and the type.
inline unsigned number_of(const Bytes& framed) {
  const auto version = std::search(framed.begin(), framed.end(), kVersion.begin(), kVersion.end());
  const std::size_t start = version - framed.begin() + kVersion.size() + 4;
  unsigned number = 0;
  for (std::size_t i = 0; i < 4; ++i) number = number << 8 | framed.at(start + i);
  return number;
}

}  // namespace test::agent_wire
