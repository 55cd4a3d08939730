// A client as an application would write it: an empty operation, called through a stub on a
// stringified reference. It prints the time of its calls, on average, in seconds. A first call
// before them binds the stub: it connects and locates the object, as the bare echo beside it
// connects before its clock starts, so it is not timed.
//
// usage: plain_client IOR CALLS [stop] [ORB options]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/probe/probe.h"

int main(int argc, char** argv) {
  CORBA_ORB* orb = CORBA::ORB_init(argc, argv);
  if (argc < 3) {
    std::fputs("usage: plain_client IOR CALLS [stop]\n", stderr);
    return 2;
  }
  const CORBA_Object_var object = orb->string_to_object(argv[1]);
  const probe::Probe_var far = probe::Probe::_narrow(object);
  const int calls = std::atoi(argv[2]);
  far->ping();
  const auto start = std::chrono::steady_clock::now();
  for (int call = 0; call < calls; ++call) far->ping();
  const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
  if (argc > 3 && std::string(argv[3]) == "stop") far->stop();
  std::printf("%.9f\n", spent.count() / calls);
}
