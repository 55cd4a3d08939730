// How the end of the ORB reaches the agent client without knowing it.
#pragma once

namespace base {

using AgentHook = void (*)();

/// Names the function that closes the agent client when the ORB shuts down; null for none.
void set_agent_shutdown_hook(AgentHook hook);

/// Names the function that sends the agent client's close request when SIGINT or SIGTERM ends the
/// process; null for none. It interrupts arbitrary code, so it may only hand bytes prepared
/// beforehand to async-signal-safe calls. Withdraw it while those bytes or their socket change.
void set_agent_signal_hook(AgentHook hook);

/// Runs the shutdown hook, if there is one.
void close_agent_client();

/// Runs the signal hook, if there is one, and withdraws it. Safe in a signal handler.
void close_agent_client_from_signal();

}  // namespace base
