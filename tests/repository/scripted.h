// A repository that answers whatever a test tells it to, in bytes written without the runtime.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>

#include "tests/support/probe/serving.h"

/// Some CDR, to be written at any offset and in either byte order.
using Form = std::function<void(wire::Writer&)>;

// The C++ type of a part picks its CDR type: `form(false)` writes one octet, while `form(0)`
// writes an unsigned long of four.
inline void write(wire::Writer& out, const std::string& text) { out.string(text); }
inline void write(wire::Writer& out, const char* text) { out.string(text); }
inline void write(wire::Writer& out, int number) { out.u32(static_cast<std::uint32_t>(number)); }
inline void write(wire::Writer& out, bool flag) { out.u8(flag); }
inline void write(wire::Writer& out, const wire::Reference& target) { out.reference(target); }
inline void write(wire::Writer& out, const Form& part) { part(out); }

template <class... Parts>
Form form(Parts... parts) {
  // Holds copies of the parts, though of a `const char*` only the pointer, and the fold writes
  // them from left to right: kAnyOfSeven writes 3, then 7.
  return [=]([[maybe_unused]] wire::Writer& out) { (write(out, parts), ...); };
}

inline const Form kNil = form("", 0);
inline const Form kShortType = form(2);
inline const Form kLongType = form(3);
inline const Form kAnyOfSeven = form(kLongType, 7);

inline std::string omg_id(const std::string& name) { return "IDL:omg.org/CORBA/" + name + ":1.0"; }

class ScriptedRepository : public testing::Test {
 protected:
  ScriptedRepository() { probe::start_adapter(); }

  /// The results of every request from now on.
  void answer(Form results, wire::Order order = wire::Order::big) {
    answer_with([=](std::uint32_t id) {
      wire::Writer reply = wire::reply(order, id);
      results(reply);
      return reply;
    });
  }

  void raise(const char* exception) {
    answer_with(
        [=](std::uint32_t id) { return wire::system_exception(wire::Order::big, id, exception); });
  }

  /// A reference to the server's object of the OMG interface `name`.
  wire::Reference reference(const std::string& name) const {
    return server.reference(omg_id(name), wire::short_key(wire::Order::big, 1));
  }

  template <class Interface>
  idl::Holder<Interface> proxy() const {
    // The name does not matter here, since the type id is replaced by the one that Interface
    // reports for itself.
    wire::Reference target = reference("");
    target.type_id = Interface::_desc()->repository_id();
    const CORBA_Object_var object =
        probe::orb().string_to_object(wire::to_ior_string(target, wire::Order::little).c_str());
    return Interface::_narrow(object);
  }

 private:
  using Replier = std::function<wire::Writer(std::uint32_t)>;

  void answer_with(Replier replier) {
    // The server's callback takes the same lock, so a test can change the answer between requests
    // without replacing a replier while it runs.
    const std::lock_guard lock(_mutex);
    _replier = std::move(replier);
  }

  std::mutex _mutex;
  Replier _replier;

 protected:
  // Declared after the mutex and the replier, which its callback uses, so it is built after them
  // and destroyed before them.
  wire::ScriptedServer server{[this](wire::Peer& peer, wire::Message& request) {
    const std::lock_guard lock(_mutex);
    // A request that expects no response gets none. For others a test must have set an answer, as
    // calling an empty std::function throws.
    if (request.response_expected) peer.send(_replier(request.id));
  }};
};
