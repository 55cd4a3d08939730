#pragma once

#include <string>

#include "orblib/base/src/agent/trigger_handler.h"
#include "orblib/dispatch/src/io_handler.h"
#include "orblib/locservice/src/interfaces.h"

class AgentImpl;
class DSUser;

/// One trigger: passes the agent's notifications on to a client's handler. It owns itself, and
/// registers and removes itself from a timer, never inside the call that asks for it.
class TAVTriggerHandler : public DSTriggerHandler, public dpIOHandler {
 public:
  /// Takes a reference on `handler`, which is not nil. `agent` must outlive the trigger.
  TAVTriggerHandler(const ObjLocation::TriggerDesc& desc, ObjLocation::TriggerHandler* handler,
                    AgentImpl* agent);

  /// Ends one trigger of that description whose handler is equivalent to `handler`. Raises
  /// `ObjLocation::Fail` when there is none, or none that is not ending already.
  static void unregister(const ObjLocation::TriggerDesc& desc, ObjLocation::TriggerHandler* handler,
                         DSServiceType type);

  /// Neither lets an exception out.
  void trigger(const DSProvider& provider) override;
  void lostProvider(const DSProvider& provider) override;

  void timerExpired(long sec, long usec) override;

 private:
  enum class Event { kReady, kDown };
  class InUse;

  static constexpr long kAtOnceMicroseconds = 1;
  /// The agent client may stay busy for as long as another trigger's callback takes.
  static constexpr long kRetryMicroseconds = 10'000;

  ~TAVTriggerHandler() override = default;

  static std::string _makeName(const ObjLocation::TriggerDesc& desc);

  void startTimer(long microseconds = kAtOnceMicroseconds);
  void add();
  void remove();
  void cleanup();
  void register_with(DSUser& user);

  void notify(Event event, const DSProvider& provider);
  bool describe(Event event, const DSProvider& provider, ObjLocation::Desc& desc);
  void call_back(Event event, const ObjLocation::Desc& desc);

  AgentImpl* _agent;
  ObjLocation::TriggerHandler_var _handler;
  std::string _name;
  bool _timerPending = false;
  bool _destroyPending = false;
  /// How many calls are under way that may run the dispatcher and then return to this object.
  int _uses = 0;
};
