// Prints the reference of an Echo, and serves it until it is told to stop.
#include <iostream>

#include "tests/any/echo.h"

namespace {

class Servant : public idl::Skeleton<samples::Echo> {
 public:
  CORBA_Any* echo(const CORBA_Any& value) override { return new CORBA_Any(value); }
};

/// Ends the process by way of `main`, so that a leak check runs.
void stop(void*, CORBA_MarshalInBuffer&, CORBA_OctetSequence*, const char*, void*) {
  CORBA_ORB::shutdown();
}

const CORBA_MethodDescription kMethods[] = {{"echo", idl::serve<&samples::Echo::echo>},
                                            {"stop", stop}};
const CORBA_TypeInfo kSkeleton("samples::Echo", std::size(kMethods), kMethods);

}  // namespace

int main(int argc, char** argv) {
  CORBA_ORB* orb = CORBA::ORB_init(argc, argv);
  CORBA_BOA* boa = orb->BOA_init(argc, argv);
  const CORBA_Object_var servant = new Servant;
  boa->obj_is_ready(servant);
  std::cout << CORBA_String_var(orb->object_to_string(servant)) << std::endl;
  boa->impl_is_ready();
}
