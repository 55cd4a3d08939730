// Handlers that turn each event into a line of text.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tests/support/probe/probe.h"

namespace probe {

using Lines = std::vector<std::string>;
using TAV_EXT::ConnectionInfo;

inline TAV_EXT::HandlerRegistry& registry() { return *TAV_EXT::HandlerRegistry::instance(); }

// Sits between a handler interface and its overrides, so that client and server events share one
// way of being recorded. An override only words its event and passes it to note().
template <class Handler>
class Tracer : public Handler {
 public:
  /// The lines since the last call.
  Lines take() { return std::exchange(_lines, {}); }

  /// Runs in each event.
  std::function<void(const std::string& line)> react;
  /// Of the latest event that had one.
  ConnectionInfo connection;

 protected:
  // An event "bound" on an object named "far" becomes the line "far bound".
  void note(const std::string& event, CORBA_Object* obj, const ConnectionInfo* info = nullptr) {
    // Events that bring no connection, such as a lost one, leave the earlier value in place.
    if (info) connection = *info;
    // The name may be null, and a std::string must not be built from a null pointer.
    const char* const name = obj->_object_name();
    const std::string line = std::string(name ? name : "unnamed") + " " + event;
    _lines.push_back(line);
    // Runs after the line is stored, so a reaction that calls take() gets this line too. It is
    // handed the local string, which stays valid when take() empties the list. An empty function
    // would throw if called, hence the test.
    if (react) react(line);
  }

 private:
  Lines _lines;
};

struct ClientTracer : Tracer<TAV_EXT::ClientEventHandler> {
  void bind_succeeded(CORBA_Object* obj, ConnectionInfo& info) override {
    note("bound", obj, &info);
  }
  void bind_failed(CORBA_Object* obj) override { note("not bound", obj); }
  void connection_lost(CORBA_Object* obj) override { note("lost", obj); }
  void rebind_succeeded(CORBA_Object* obj, ConnectionInfo& info) override {
    note("rebound", obj, &info);
  }
  void rebind_failed(CORBA_Object* obj) override { note("not rebound", obj); }
};

struct ServerTracer : Tracer<TAV_EXT::ImplEventHandler> {
  using Principal = CORBA_OctetSequence;

  void bind(ConnectionInfo* info, Principal* who, CORBA_Object* obj) override {
    note("bind" + by(who), obj, info);
  }
  void unbind(ConnectionInfo* info, CORBA_Object* obj) override { note("unbind", obj, info); }
  void client_aborted(ConnectionInfo* info, CORBA_Object* obj) override {
    note("aborted", obj, info);
  }
  void operation_begin(ConnectionInfo* info, Principal* who, const char* operation,
                       CORBA_Object* obj) override {
    note(std::string("begin ") + operation + by(who), obj, info);
  }
  void operation_end(ConnectionInfo* info, Principal* who, const char* operation,
                     CORBA_Object* obj) override {
    note(std::string("end ") + operation + by(who), obj, info);
  }
  // The environment must hold an exception, since its name is read without a test. The principal
  // is left out of the line.
  void operation_raised(ConnectionInfo* info, Principal*, const char* operation, CORBA_Object* obj,
                        CORBA_Environment& env) override {
    note(operation + std::string(" raised ") + env.exception()->_name(), obj, info);
  }

  // Brings its own leading space, so that callers can append it directly: an empty principal turns
  // "begin add" into "begin add", and one of the bytes "bob" into "begin add by bob". The sequence
  // must not be null; its length, not a terminator, ends the text.
  static std::string by(const Principal* who) {
    return who->length() ? " by " + std::string(who->begin(), who->end()) : "";
  }
};

}  // namespace probe
