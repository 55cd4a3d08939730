#include "orblib/CORBA/src/cdr/in_buffer.h"
#include "orblib/CORBA/src/cdr/out_buffer.h"
#include "orblib/CORBA/src/object/object.h"
#include "orblib/base/src/process/scope.h"
#include "orblib/tav/src/interceptors/chains.h"
#include "orblib/tav/src/interceptors/failures.h"
#include "orblib/tav/src/interceptors/replaceable.h"

namespace {

using Member = TAVServerInterceptor;

/// Makes a call whose failure must not keep the other members from theirs.
template <class Call>
void regardless(Call call) {
  try {
    call();
  } catch (...) {
    // Nobody is left to hear of it.
  }
}

/// Ends the business of every member with this call, also of those who raise.
template <class Visit>
void finish(TAVClosure& closure, Visit visit) {
  tav::finish_pending<Member>(
      closure, [&](Member& member, TAVClosure& own) { regardless([&] { visit(member, own); }); });
}

/// Calls every member with business pending. What one raises, the following ones find in `env`.
template <class Visit>
void consult(TAVClosure& closure, CORBA_Environment& env, Visit visit) {
  tav::for_each_pending<Member>(closure, [&](Member& member, TAVClosure& own) {
    try {
      visit(member, own);
    } catch (...) {
      tav::store_caught(env);
    }
  });
}

}  // namespace

TAVChainServerInterceptor::TAVChainServerInterceptor(std::vector<TAV_var<Member>> members)
    : _list(std::move(members)) {}

IOP::IOR* TAVChainServerInterceptor::locate(unsigned long request_id, CORBA_OctetSequence* key,
                                            TAVClosure& closure) {
  if (_list.empty()) return nullptr;
  auto& closures = TAVServerClosureList::start(closure, _list.size());
  IOP::IOR* forward = nullptr;
  bool transient = false;
  for (std::size_t i = 0; i < _list.size() && !forward; ++i) {
    regardless([&] {
      try {
        forward = _list[i]->locate(request_id, key, closures.record(i, *_list[i]));
      } catch (const CORBA_TRANSIENT&) {
        transient = true;
      }
    });
  }
  if (transient && !forward) throw CORBA_TRANSIENT();
  return forward;
}

void TAVChainServerInterceptor::locate_succeeded(unsigned long request_id, TAVClosure& closure) {
  finish(closure,
         [&](Member& member, TAVClosure& own) { member.locate_succeeded(request_id, own); });
}

void TAVChainServerInterceptor::locate_forwarded(unsigned long request_id, IOP::IOR& ior,
                                                 TAVClosure& closure) {
  finish(closure,
         [&](Member& member, TAVClosure& own) { member.locate_forwarded(request_id, ior, own); });
}

IOP::IOR* TAVChainServerInterceptor::locate_failed(unsigned long request_id,
                                                   CORBA_OctetSequence* key, TAVClosure& closure) {
  IOP::IOR* forward = nullptr;
  tav::for_each_pending<Member>(closure, [&](Member& member, TAVServerClosure& own) {
    if (forward) return;
    regardless([&] { forward = member.locate_failed(request_id, key, own); });
    own._interceptor = nullptr;
  });
  return forward;
}

CORBA_MarshalInBuffer* TAVChainServerInterceptor::receive_request(GIOP::RequestHeader& header,
                                                                  CORBA_Object*& target,
                                                                  CORBA_MarshalInBuffer* buffer,
                                                                  TAVClosure& closure) {
  if (_list.empty()) return nullptr;
  auto& closures = TAVServerClosureList::start(closure, _list.size());
  tav::Replaceable arguments(buffer);
  CORBA_Object* const lent = target;
  for (std::size_t i = 0; i < _list.size(); ++i) {
    // Only the last target handed over reaches the caller.
    const base::ScopeExit release_superseded([&, shown = target] {
      if (target != shown && shown != lent) CORBA::release(shown);
    });
    arguments.offer(_list[i]->receive_request(header, target, arguments.current(),
                                              closures.record(i, *_list[i])));
  }
  return arguments.result();
}

void TAVChainServerInterceptor::prepare_reply(const GIOP::RequestHeader& header,
                                              GIOP::ReplyHeader& reply, CORBA_Object* target,
                                              TAVClosure& closure) {
  tav::for_each_pending<Member>(closure, [&](Member& member, TAVClosure& own) {
    regardless([&] { member.prepare_reply(header, reply, target, own); });
  });
}

CORBA_MarshalOutBuffer* TAVChainServerInterceptor::send_reply(
    const GIOP::RequestHeader& header, const GIOP::ReplyHeader& reply, CORBA_Object* target,
    CORBA_MarshalOutBuffer* buffer, CORBA_Environment& env, TAVClosure& closure) {
  tav::Replaceable message(buffer);
  consult(closure, env, [&](Member& member, TAVClosure& own) {
    message.offer(member.send_reply(header, reply, target, message.current(), env, own));
  });
  return message.result();
}

void TAVChainServerInterceptor::send_reply_failed(const GIOP::RequestHeader& header,
                                                  const GIOP::ReplyHeader& reply,
                                                  CORBA_Object* target, const CORBA_Exception& exc,
                                                  TAVClosure& closure) {
  finish(closure, [&](Member& member, TAVClosure& own) {
    member.send_reply_failed(header, reply, target, exc, own);
  });
}

void TAVChainServerInterceptor::request_completed(const GIOP::RequestHeader& header,
                                                  CORBA_Object* target, TAVClosure& closure) {
  finish(closure,
         [&](Member& member, TAVClosure& own) { member.request_completed(header, target, own); });
}

void TAVChainServerInterceptor::exception_occurred(const GIOP::RequestHeader& header,
                                                   CORBA_Environment& env, TAVClosure& closure) {
  consult(closure, env,
          [&](Member& member, TAVClosure& own) { member.exception_occurred(header, env, own); });
}

void TAVChainServerInterceptor::shutdown(ShutdownReason reason) {
  for (const auto& member : _list) regardless([&] { member->shutdown(reason); });
}
