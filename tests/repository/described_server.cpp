// Serves a probe and a repository that describes it, and prints the probe's reference.

#include <iostream>

#include "tests/repository/small_repository.h"

int main(int argc, char** argv) {
  CORBA_ORB* orb = CORBA::ORB_init(argc, argv);
  CORBA_BOA* boa = orb->BOA_init(argc, argv);
  const small::Resolver resolver(new small::Repository);
  const probe::Probe_var servant = new probe::Servant;
  boa->obj_is_ready(servant);
  std::cout << probe::text(orb->object_to_string(servant)) << std::endl;
  boa->impl_is_ready();
}
