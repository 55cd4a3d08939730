#include "orblib/locservice/src/trigger_handler.h"

#include <map>
#include <vector>

#include "orblib/base/src/agent/user.h"
#include "orblib/base/src/process/immortal.h"
#include "orblib/dispatch/src/dispatcher.h"
#include "orblib/locservice/src/agent_impl.h"
#include "orblib/locservice/src/trace.h"
#include "orblib/tav/src/locator/names.h"

using locservice::trace;
using namespace ObjLocation;

namespace {

using Triggers = std::map<std::string, std::vector<TAVTriggerHandler*>>;

/// The registered triggers by name, the oldest first.
Triggers& triggers() {
  static base::Immortal<Triggers> _dict;
  return *_dict;
}

base::Ref<DSName> service_named(const std::string& name) {
  return base::make_ref<DSName>(name.c_str(), DS_ARG_NAME, DS_SVC_PROVIDER);
}

}  // namespace

/// Puts off the trigger's end until the scope is left.
class TAVTriggerHandler::InUse {
 public:
  explicit InUse(TAVTriggerHandler& trigger) : _trigger(trigger) { ++_trigger._uses; }
  InUse(const InUse&) = delete;
  InUse& operator=(const InUse&) = delete;
  ~InUse() {
    if (--_trigger._uses == 0 && _trigger._destroyPending) _trigger.startTimer();
  }

 private:
  TAVTriggerHandler& _trigger;
};

// Coming and going

void AgentImpl::reg_trigger(const TriggerDesc& desc, TriggerHandler* handler) {
  if (CORBA::is_nil(handler)) throw CORBA_BAD_PARAM();
  new TAVTriggerHandler(desc, handler, this);
}

void AgentImpl::unreg_trigger(const TriggerDesc& desc, TriggerHandler* handler) {
  if (CORBA::is_nil(handler)) throw CORBA_BAD_PARAM();
  TAVTriggerHandler::unregister(desc, handler, DS_SVC_PROVIDER);
}

TAVTriggerHandler::TAVTriggerHandler(const TriggerDesc& desc, TriggerHandler* handler,
                                     AgentImpl* agent)
    : _agent(agent), _handler(TriggerHandler::_duplicate(handler)), _name(_makeName(desc)) {
  startTimer();
}

std::string TAVTriggerHandler::_makeName(const TriggerDesc& desc) {
  return tav::agent_name(desc.host, desc.repository_id, desc.instance_name);
}

void TAVTriggerHandler::unregister(const TriggerDesc& desc, TriggerHandler* handler,
                                   DSServiceType type) {
  const auto entry = triggers().find(_makeName(desc));
  if (type == DS_SVC_PROVIDER && entry != triggers().end()) {
    for (TAVTriggerHandler* trigger : entry->second) {
      if (!trigger->_destroyPending && trigger->_handler->_is_equivalent(handler)) {
        return trigger->cleanup();
      }
    }
  }
  throw Fail(FAIL_NO_SUCH_TRIGGER);
}

void TAVTriggerHandler::startTimer(long microseconds) {
  if (std::exchange(_timerPending, true)) return;
  dpDispatcher::instance()->startTimer(0, microseconds, this);
}

void TAVTriggerHandler::cleanup() {
  if (!std::exchange(_destroyPending, true)) startTimer();
}

void TAVTriggerHandler::timerExpired(long, long) {
  _timerPending = false;
  // The last `InUse` starts the timer again.
  if (_destroyPending && _uses > 0) return;

  DSUser* const user = DSUser::instance(1);
  if (user && !_destroyPending) return register_with(*user);

  // The agent client is only missing once it is shut down, and then nothing reaches this trigger.
  if (user && user->removeTrigger(service_named(_name).get(), *this) == DSUser::kBusy) {
    return startTimer(kRetryMicroseconds);
  }
  remove();
  delete this;
}

void TAVTriggerHandler::register_with(DSUser& user) {
  const InUse in_use(*this);
  // Entered first: the agent may answer with a notification, whose callback may want to end it.
  add();
  if (user.trigger(service_named(_name).get(), *this) == DSUser::kBusy) {
    startTimer(kRetryMicroseconds);
  }
}

void TAVTriggerHandler::add() {
  remove();
  triggers()[_name].push_back(this);
}

void TAVTriggerHandler::remove() {
  std::vector<TAVTriggerHandler*>& namesakes = triggers()[_name];
  std::erase(namesakes, this);
  if (namesakes.empty()) triggers().erase(_name);
}

// Notifications

void TAVTriggerHandler::trigger(const DSProvider& provider) { notify(Event::kReady, provider); }

void TAVTriggerHandler::lostProvider(const DSProvider& provider) { notify(Event::kDown, provider); }

void TAVTriggerHandler::notify(Event event, const DSProvider& provider) {
  const InUse in_use(*this);
  Desc desc;
  if (describe(event, provider, desc) && !_destroyPending) call_back(event, desc);
}

bool TAVTriggerHandler::describe(Event event, const DSProvider& provider, Desc& desc) {
  try {
    const CORBA_Object_var object = _agent->_objectFromRegisteredName(provider.name);
    if (CORBA::is_nil(object)) return false;
    if (event == Event::kReady && !AgentImpl::answers_or_is_reported(*object, provider)) {
      return false;
    }
    _agent->_convert(&provider, desc, nullptr);
    desc.activable = _agent->_isActivable(provider);
    return true;
  } catch (...) {
    // Somebody's bad registration is no reason for the client to lose its trigger.
    return false;
  }
}

void TAVTriggerHandler::call_back(Event event, const Desc& desc) {
  const bool ready = event == Event::kReady;
  const char* const heading = ready ? "impl_is_ready exception: " : "impl_is_down exception: ";
  try {
    ready ? _handler->impl_is_ready(desc) : _handler->impl_is_down(desc);
  } catch (const CORBA_BAD_OPERATION& failure) {
    trace(_agent->_debug, heading, failure);
  } catch (const CORBA_Exception& failure) {
    trace(_agent->_debug, heading, failure);
    trace(_agent->_debug, "destroying this trigger.");
    cleanup();
  } catch (...) {
    // From a handler in another process, this would have come as CORBA_UNKNOWN.
    cleanup();
  }
}
