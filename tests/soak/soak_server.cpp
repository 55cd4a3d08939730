// Serves a probe under each name among its arguments, until its standard input ends. Any line there
// asks for the size of its heap.
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/soak/member.h"
#include "tests/support/probe/probe.h"

namespace {

class Console : public dpIOHandler {
 public:
  explicit Console(CORBA_BOA& boa) : _boa(boa) {}

  int inputReady(int) override {
    if (std::string line; std::getline(std::cin, line)) {
      soak::print_heap();
      return 0;
    }
    _boa.exit_impl_ready();
    return -1;
  }

 private:
  CORBA_BOA& _boa;
};

}  // namespace

int main(int argc, char** argv) {
  soak::hurry();
  CORBA_BOA* boa = CORBA::ORB_init(argc, argv)->BOA_init(argc, argv);
  std::vector<probe::Probe_var> servants;
  for (int i = 1; i < argc && *argv[i] != '-'; ++i) {
    boa->obj_is_ready(servants.emplace_back(new probe::Servant(argv[i])));
  }

  Console console(*boa);
  dpDispatcher::instance()->link(STDIN_FILENO, dpDispatcher::ReadMask, &console);
  soak::answers << "ready" << std::endl;
  boa->impl_is_ready();
}
