// Starts the runtime in the way that its first argument names, for the tests of a process's
// beginning and end.

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string_view>

#include "orblib/base/src/process/agent_hooks.h"
#include "orblib/corba.h"

namespace traced {

/// Built before its base, which lies in the next file.
extern const CORBA_TypeInfo root;
const CORBA_TypeInfo branch("Branch", "IDL:Branch:1.0", CORBA_ObjectFactory{}, &root, nullptr);

}  // namespace traced

namespace {

void say(std::string_view line) {
  if (write(STDOUT_FILENO, line.data(), line.size()) < 0) _exit(EXIT_FAILURE);
}

void trace_a_class() {
  const CORBA_TypeInfo base("Base", "IDL:Base:1.0", CORBA_ObjectFactory{}, nullptr);
  const CORBA_TypeInfo heir("Heir", "IDL:Heir:1.0", CORBA_ObjectFactory{}, &base, nullptr);
}

void do_without_an_orb() {
  try {
    CORBA_Object::_bind_to_object("IDL:Any:1.0");
  } catch (const CORBA_INITIALIZE&) {
    say("no ORB\n");
  }
  CORBA::release(CORBA_Object::_factory());
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view way = argv[1];
  if (way == "trace") trace_a_class();
  if (way == "early") do_without_an_orb();
  if (way == "deaf") std::signal(SIGINT, SIG_IGN);

  CORBA_ORB* const orb = CORBA::ORB_init(argc, argv);
  base::set_agent_shutdown_hook([] { say("closed at shutdown\n"); });
  base::set_agent_signal_hook([] { say("closed from a signal\n"); });
  say("ready\n");

  if (way == "call") CORBA_Object_var(orb->string_to_object(argv[2]))->_non_existent();
  if (way == "read" || way == "deaf") std::cin.get();
}
