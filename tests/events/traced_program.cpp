// Without an argument, serves a probe called "far" and prints its reference, then every event.
// With a reference, calls that probe once and keeps the proxy until standard input ends.

#include <iostream>

#include "tests/events/tracers.h"

namespace {

void serve(CORBA_ORB& orb, CORBA_BOA& boa) {
  const idl::Holder<probe::ServerTracer> tracer = new probe::ServerTracer;
  tracer->react = [](const std::string& line) { std::cout << line << std::endl; };
  probe::registry().reg_glob_impl_handler(tracer);

  probe::Servant servant("far");
  boa.obj_is_ready(&servant);
  std::cout << probe::text(orb.object_to_string(&servant)) << std::endl;
  boa.impl_is_ready();
}

void call(CORBA_ORB& orb, const char* ior) {
  const probe::Probe_var far = probe::Probe::_narrow(CORBA_Object_var(orb.string_to_object(ior)));
  std::cout << far->add(1) << std::endl;
  std::cin.get();
}

}  // namespace

int main(int argc, char** argv) {
  CORBA_ORB* orb = CORBA::ORB_init(argc, argv);
  CORBA_BOA* boa = orb->BOA_init(argc, argv);
  argc > 1 ? call(*orb, argv[1]) : serve(*orb, *boa);
}
