#include "orblib/base/src/process/agent_hooks.h"

#include <atomic>

namespace base {
namespace {

static_assert(std::atomic<AgentHook>::is_always_lock_free);

constinit AgentHook shutdown_hook = nullptr;
constinit std::atomic<AgentHook> signal_hook = nullptr;

}  // namespace

void set_agent_shutdown_hook(AgentHook hook) { shutdown_hook = hook; }

void set_agent_signal_hook(AgentHook hook) { signal_hook = hook; }

void close_agent_client() {
  if (shutdown_hook) shutdown_hook();
}

void close_agent_client_from_signal() {
  if (const AgentHook hook = signal_hook.exchange(nullptr)) hook();
}

}  // namespace base
