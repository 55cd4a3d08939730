// What the tests of dynamic invocation share.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/probe/serving.h"

namespace dii {

using CORBA::Long;
using CORBA::Request_var;
using CORBA::ULong;
using Texts = std::vector<std::string>;

/// The order in which the hand-written peers answer.
inline constexpr wire::Order kOrder = wire::Order::big;

class WithOrb : public testing::Test {
 protected:
  TAVSimpleAdapter& adapter = probe::start_adapter();
  CORBA_ORB& orb = probe::orb();
};

inline CORBA_Any any_of(const char* text) {
  CORBA_Any any;
  any <<= text;
  return any;
}

inline std::string text_in(const CORBA_Any* any) {
  CORBA_String_var text;
  return (*any >>= text.out()) ? text.in() : "(no string)";
}

template <class Number = Long>
Number number_in(const CORBA_Any* any) {
  Number number = 0;
  EXPECT_TRUE(*any >>= number);
  return number;
}

/// The name of the exception that the request holds, or "" for none.
inline std::string failure_of(CORBA_Request* request) {
  const CORBA_Exception* failure = request->env()->exception();
  return failure ? failure->_name() : "";
}

/// `long add(in long amount)`, not yet sent.
inline Request_var addition(CORBA_Object* target, Long amount) {
  Request_var request = target->_request("add");
  *request->_add(CORBA::ARG_IN) <<= amount;
  request->set_return_type(CORBA::_tc_long);
  return request;
}

/// `exception Odd { long number; }`, for which there is no class.
inline constexpr char kOddId[] = "IDL:dii/Odd:1.0";
inline CORBA_TypeCode* odd_type() {
  static CORBA_TypeCode* const type =
      idl::exception_type(kOddId, "Odd", {{"number", CORBA::_tc_long}});
  return type;
}

/// The number of the Odd that the request holds; -1 when it holds none.
inline Long odd_number_in(CORBA_Request* request) {
  const auto* carrier = CORBA_UnknownUserException::_narrow(request->env()->exception());
  if (!carrier) return -1;
  CORBA_MarshalOutBuffer encoded;
  carrier->exception().write_value(encoded);
  CORBA_MarshalInBuffer in(encoded.buffer(), encoded.length());
  EXPECT_STREQ(in.getString(), kOddId);
  Long number = 0;
  in >> number;
  return number;
}

/// A hand-written server, and a proxy for its object.
struct Scripted {
  explicit Scripted(wire::ScriptedServer::Script script, const char* type_id = "IDL:dii/Far:1.0")
      : server(wire::locating_here(kOrder, std::move(script))),
        proxy(probe::orb().string_to_object(server.ior(type_id).c_str())) {}

  std::vector<wire::Message> received(wire::Kind kind) const {
    std::vector<wire::Message> messages = server.received();
    std::erase_if(messages, [&](const wire::Message& message) { return message.kind != kind; });
    return messages;
  }

  wire::ScriptedServer server;
  CORBA_Object_var proxy;
};

}  // namespace dii
