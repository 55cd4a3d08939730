#include "orblib/CORBA/src/cdr/in_buffer.h"
#include "orblib/CORBA/src/cdr/out_buffer.h"
#include "orblib/tav/src/interceptors/chains.h"
#include "orblib/tav/src/interceptors/failures.h"
#include "orblib/tav/src/interceptors/replaceable.h"

namespace {

using Member = TAVClientInterceptor;

/// Runs one walk of `chain`, which stays alive even when a member makes its proxy let go of it.
template <class Walk>
void walk(Member& chain, unsigned long request_id, TAVClosure& closure, Walk steps) {
  const auto alive = TAV_var<Member>::share(&chain);
  tav::notifying(
      steps, [&](CORBA_Environment& env) { chain.exception_occurred(request_id, env, closure); });
}

}  // namespace

TAVChainClientInterceptor::TAVChainClientInterceptor(CORBA_Object* obj,
                                                     std::vector<TAV_var<Member>> members)
    : Member(obj), _list(std::move(members)) {}

void TAVChainClientInterceptor::prepare_request(GIOP::RequestHeader& header, TAVClosure& closure) {
  if (_list.empty()) return;
  auto& closures = TAVClientClosureList::start(closure, _list.size());
  walk(*this, header.request_id, closure, [&] {
    for (std::size_t i = 0; i < _list.size(); ++i) {
      _list[i]->prepare_request(header, closures.record(i, *_list[i]));
    }
  });
}

CORBA_MarshalOutBuffer* TAVChainClientInterceptor::send_request(const GIOP::RequestHeader& header,
                                                                CORBA_MarshalOutBuffer* buffer,
                                                                TAVClosure& closure) {
  auto* closures = TAVClientClosureList::in(closure);
  if (!closures) return nullptr;
  tav::Replaceable request(buffer);
  walk(*this, header.request_id, closure, [&] {
    for (std::size_t i = 0; i < closures->count() && (*closures)[i]._interceptor; ++i) {
      TAVClientClosure& own = (*closures)[i];
      request.offer(own._interceptor->send_request(header, request.current(), own));
    }
  });
  return request.result();
}

void TAVChainClientInterceptor::send_request_failed(const GIOP::RequestHeader& header,
                                                    const CORBA_Exception& exc,
                                                    TAVClosure& closure) {
  walk(*this, header.request_id, closure, [&] {
    tav::finish_pending<Member>(closure, [&](Member& member, TAVClosure& own) {
      member.send_request_failed(header, exc, own);
    });
  });
}

void TAVChainClientInterceptor::send_request_succeeded(const GIOP::RequestHeader& header,
                                                       TAVClosure& closure) {
  walk(*this, header.request_id, closure, [&] {
    tav::for_each_pending<Member>(closure, [&](Member& member, TAVClientClosure& own) {
      member.send_request_succeeded(header, own);
      if (!header.response_expected) own._interceptor = nullptr;
    });
  });
}

CORBA_MarshalInBuffer* TAVChainClientInterceptor::receive_reply(const GIOP::ReplyHeader& reply,
                                                                CORBA_MarshalInBuffer* buffer,
                                                                const CORBA_Exception* exc,
                                                                TAVClosure& closure) {
  tav::Replaceable results(buffer);
  walk(*this, reply.request_id, closure, [&] {
    tav::for_each_pending<Member>(closure, [&](Member& member, TAVClientClosure& own) {
      try {
        results.offer(member.receive_reply(reply, results.current(), exc, own));
      } catch (...) {
        // Those who have seen the reply are done with it, and do not hear of the exception.
        tav::for_each_pending<Member>(closure, [&](Member&, TAVClientClosure& other) {
          if (&other > &own) other._interceptor = nullptr;
        });
        throw;
      }
    });
  });
  return results.result();
}

void TAVChainClientInterceptor::receive_reply_failed(unsigned long request_id,
                                                     const CORBA_Exception& exc,
                                                     TAVClosure& closure) {
  walk(*this, request_id, closure, [&] {
    tav::finish_pending<Member>(closure, [&](Member& member, TAVClosure& own) {
      member.receive_reply_failed(request_id, exc, own);
    });
  });
}

void TAVChainClientInterceptor::exception_occurred(unsigned long request_id, CORBA_Environment& env,
                                                   TAVClosure& closure) {
  const auto alive = TAV_var<Member>::share(this);
  tav::tell_and_raise_again<Member>(closure, env, [&](Member& member, TAVClosure& own) {
    member.exception_occurred(request_id, env, own);
  });
}
