// The beginning and the end of the runtime in a process.

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <new>
#include <string_view>

#include "orblib/base/src/process/agent_hooks.h"
#include "orblib/tav/src/adapter/adapter_factory.h"
#include "orblib/tav/src/core/init_hook.h"
#include "orblib/tav/src/core/orb.h"
#include "orblib/tav/src/core/orb_factory.h"
#include "orblib/tav/src/core/start_up_steps.h"
#include "orblib/tav/src/iop/util.h"

namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM};

/// The word after the first `option`, or `otherwise`.
const char* value_of(std::string_view option, int argc, char* const* argv, const char* otherwise) {
  for (int i = 0; i + 1 < argc; ++i) {
    if (option == argv[i]) return argv[i + 1];
  }
  return otherwise;
}

void default_new_handler() { throw CORBA_NO_RESOURCES(errno, CORBA::COMPLETED_NO); }

/// Interrupts arbitrary code, so it touches none of the runtime's tables. The adapters need
/// nothing: their sockets close with the process. Only the agent has to be told.
void TAVRudAvadoru(int) {
  base::close_agent_client_from_signal();
  _exit(EXIT_SUCCESS);
}

void handle_ending_signals() {
  struct sigaction ending {};
  ending.sa_handler = TAVRudAvadoru;
  sigemptyset(&ending.sa_mask);
  for (const int number : kEndingSignals) sigaddset(&ending.sa_mask, number);

  for (const int number : kEndingSignals) {
    struct sigaction present {};
    sigaction(number, nullptr, &present);
    if (present.sa_handler == SIG_DFL) sigaction(number, &ending, nullptr);
  }
}

void CORBA_ORB_shutdown_blocking() { TAVAdapterFactory::shutdown_all_adapters(false, true); }

void install_process_handlers() {
  std::set_new_handler(default_new_handler);
  handle_ending_signals();
  TAVUtil::atexit(CORBA_ORB_shutdown_blocking);
}

}  // namespace

CORBA_ORB* CORBA::ORB_init(int& argc, char* const* argv, const char* orb_id) {
  if (!orb_id) orb_id = value_of("-ORBid", argc, argv, "ORB");

  static bool called_before = false;
  const bool first_call = !std::exchange(called_before, true);
  if (first_call) install_process_handlers();
  tav::load_named_libraries(argc, argv);
  if (first_call) {
    TAVORB::inited(true);
    tav::complete_type_constants();
  }
  return TAVORBFactory::init_instance(orb_id, argc, argv);
}

CORBA::Boolean TAVORB::inited(CORBA::Boolean set) {
  static bool flag = false;
  if (set) flag = true;
  return flag;
}

CORBA_BOA* TAVORB::BOA_init(int& argc, char* const* argv, const char* boa_id) {
  if (!boa_id) boa_id = value_of("-OAid", argc, argv, "TSingle");
  TAVAdapterFactory* const factory = TAVAdapterFactory::instance(boa_id);
  if (!factory) return nullptr;

  CORBA_BOA* const boa = factory->init(argc, argv);
  TAVInit::init_boa(argc, argv, boa);
  return boa;
}

void CORBA_ORB::shutdown() { TAVAdapterFactory::shutdown_all_adapters(false, false); }
