// Prints the reference of its location service, then serves it.

#include <iostream>

#include "orblib/corba.h"

int main(int argc, char** argv) {
  CORBA_ORB* orb = CORBA::ORB_init(argc, argv);
  CORBA_BOA* boa = orb->BOA_init(argc, argv);
  const CORBA_Object_var service = orb->resolve_initial_references("LocationService");
  std::cout << CORBA_String_var(orb->object_to_string(service)) << std::endl;
  boa->impl_is_ready();
}
