// Watching names, and telling the handlers what the agent reports of them.
#include "orblib/base/src/agent/user.h"

namespace {

/// For a notification whose payload is known to be a provider.
const DSResource* resource_of(const DSReply& notification) {
  return static_cast<const DSProvider&>(*notification.payload).name.resource.get();
}

bool same_news(const DSReply& earlier, const DSReply& later) {
  return resource_of(earlier) && resource_of(later) && earlier.status == later.status &&
         resource_of(earlier)->compare(*resource_of(later)) == 0;
}

}  // namespace

DSSet* DSUser::handlers_of(const DSName& name) const {
  return static_cast<DSSet*>(_triggers.atKey(name));
}

int DSUser::trigger(DSName* name, DSTriggerHandler& handler) {
  const InUse in_use(*this);
  const base::Ref held(name);
  if (_wait != Wait::kIdle) return kBusy;
  if (!handlers_of(*name)) _triggers.addAssoc(*name, *base::make_ref<DSSet>());
  handlers_of(*name)->add(*base::make_ref<DSTrigWrapper>(&handler));
  if (!connected()) return kNoAgent;

  const auto [status, reply] = ask(DSRequest::REQ_REG_TRIGGER, name, kLookUp);
  if (status == kOk && reply->reply_type == DSReply::REP_TRIGGER) triggerService(reply.get());
  return status;
}

int DSUser::removeTrigger(DSName* name, const DSTriggerHandler& handler) {
  const InUse in_use(*this);
  const base::Ref held(name);
  if (ended()) return kNoAgent;
  DSSet* const handlers = handlers_of(*name);
  const DSTrigWrapper key(const_cast<DSTriggerHandler*>(&handler));
  if (!handlers || !handlers->occurrencesOf(key)) return kNoSuchTrigger;
  // The last is kept while the agent cannot be told, so that the caller may ask again.
  const bool last = handlers->size() == 1;
  if (last && _wait != Wait::kIdle) return kBusy;
  handlers->remove(key);
  // The agent watches the name for the handlers that are left.
  if (!last) return kOk;
  _triggers.removeKey(*name);

  if (const int refused = refusal()) return refused;
  return ask(DSRequest::REQ_UNREG_TRIGGER, name, kRemoval).status;
}

void DSUser::triggerService(DSReply* notification) {
  if (ended()) return;
  const DSProvider* const provider = provider_in(*notification);
  if (!provider) return;
  if (_last_notification && same_news(*_last_notification, *notification)) return;
  _last_notification.reset(notification);

  // A handler may remove triggers, its own or others'. Those removed are not called any more.
  const base::Ref handlers(handlers_of(provider->name));
  if (!handlers) return;
  for (const auto& wrapper : handlers->elements()) {
    if (ended() || handlers->findObjectWithKey(*wrapper) != wrapper.get()) continue;
    DSTriggerHandler* const handler = static_cast<DSTrigWrapper&>(*wrapper).handler();
    if (notification->status == DSReply::ST_PROVIDER_DOWN) {
      handler->lostProvider(*provider);
    } else {
      handler->trigger(*provider);
    }
  }
}
