// Looking up, registering and reporting single providers.
#include "orblib/base/src/agent/agent_message.h"
#include "orblib/base/src/agent/sockets.h"
#include "orblib/base/src/agent/user.h"

DSProvider* DSUser::getProvider(DSName* name, int& status, long seconds) {
  const InUse in_use(*this);
  const base::Ref held(name);
  status = refusal();
  if (status != kOk) return nullptr;

  const Answer answer = ask(DSRequest::REQ_GET_PROVIDER, name, kLookUp, seconds);
  status = answer.status_or(kNoSuchProvider);
  if (status != kOk) return nullptr;
  const DSProvider* provider = provider_in(*answer.reply);
  return provider ? new DSProvider(*provider) : nullptr;
}

int DSUser::registerProvider(DSProvider* provider) {
  const InUse in_use(*this);
  const base::Ref held(provider);
  if (_wait != Wait::kIdle) return kBusy;
  if (_providers.occurrencesOf(*provider) != 0) return kAlreadyRegistered;
  _providers.add(*provider);
  if (!connected()) return kNoAgent;

  const int status = ask(DSRequest::REQ_REG_PROVIDER, provider, kRegistration).status;
  if (status != kOk) {
    _providers.remove(*provider);
  } else if (!_timer_armed) {
    start_timer(_keep_alive_timer);
  }
  return status;
}

int DSUser::removeProvider(DSProvider* provider) {
  const InUse in_use(*this);
  const base::Ref held(provider);
  if (const int refused = refusal()) return refused;
  if (!_providers.remove(*provider)) return kNoSuchProvider;

  const int status = ask(DSRequest::REQ_UNREG_PROVIDER, provider, kRemoval).status;
  if (status == kOk && _providers.isEmpty()) stop_timer();
  return status;
}

void DSUser::markSuspect(const DSProvider& provider) {
  const DSAMessage report(DSAMessage::AMSG_SUSPECT_PROVIDER, new DSProvider(provider));
  KSudpstream stream;
  base::bind_locally(stream);
  base::connect_to(stream, provider.agent_address);
  stream.send(report);
}

const DSProvider* DSUser::provider_in(const DSReply& reply) const {
  const auto* provider = base::object_cast<DSProvider>(reply.payload.get());
  if (!provider) complain("Reply doesn't contain a DSProvider: \n", reply);
  return provider;
}
