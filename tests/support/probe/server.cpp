// Serves a persistent probe called "far" and a transient one, and prints their references.

#include <iostream>

#include "tests/support/probe/probe.h"

int main(int argc, char** argv) {
  CORBA_ORB* orb = CORBA::ORB_init(argc, argv);
  CORBA_BOA* boa = orb->BOA_init(argc, argv);
  const probe::Probe_var servants[] = {new probe::Servant("far"), new probe::Servant};
  for (const probe::Probe_var& servant : servants) {
    boa->obj_is_ready(servant);
    std::cout << probe::text(orb->object_to_string(servant)) << std::endl;
  }
  boa->impl_is_ready();
  std::cout << "stopped" << std::endl;
}
