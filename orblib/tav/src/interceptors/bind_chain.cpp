/*
 * Fans each bind event out to a list of interceptors while standing in the single slot that the
 * base class offers. bind and rebind go through begin, which snapshots the list into the caller's
 * closure and asks the members in order. The outcome calls go through fail or succeed, which work
 * from that closure and not from the current list, so begin has to come first for a member to be
 * told. An exception from a member is passed to exception_occurred on the same closure.
 */
#include <algorithm>

#include "orblib/base/src/process/assertion.h"
#include "orblib/tav/src/adapter/locator.h"
#include "orblib/tav/src/core/init_hook.h"
#include "orblib/tav/src/interceptors/chains.h"
#include "orblib/tav/src/interceptors/failures.h"

namespace {

/// Builds the bind chain before any hook of the default priority runs.
class TAVBindInterceptInit : public TAVInit {
 public:
  void ORB_init(int&, char* const*, CORBA_ORB*) override {
    // Called for its side effect: the first call builds the chain, and later ones find it.
    TAVChainBindInterceptor::get_instance();
  }

 private:
  static constexpr long kPriority = -10;
  TAVBindInterceptInit() : TAVInit(kPriority) {}

  static TAVBindInterceptInit _instance;
};

TAVBindInterceptInit TAVBindInterceptInit::_instance;

using Member = TAVBindInterceptor;

}  // namespace

TAVChainBindInterceptor* TAVChainBindInterceptor::_instance = nullptr;

TAVChainBindInterceptor::TAVChainBindInterceptor() {
  if (tav::Locator* locator = tav::Locator::create(nullptr)) _list.emplace_back(locator);
  // Puts the chain in the base class's slot, so that whoever calls through the slot reaches all
  // the members.
  Member::_instance = this;
}

// Clears both pointers, so a later get_instance builds a new chain, without the members added to
// this one.
TAVChainBindInterceptor::~TAVChainBindInterceptor() { Member::_instance = _instance = nullptr; }

TAVChainBindInterceptor* TAVChainBindInterceptor::get_instance() {
  if (!_instance) _instance = new TAVChainBindInterceptor;
  return _instance;
}

void TAVChainBindInterceptor::add(Member* interceptor) {
  // Builds the chain if need be, so a member may be added before the ORB is initialised; the
  // locator still comes first in the list.
  get_instance()->_list.push_back(TAV_var<Member>::share(interceptor));
}

void TAVChainBindInterceptor::remove(Member* interceptor) {
  // Unlike add, this does not build the chain, which must already exist. An interceptor that is
  // not in the list is ignored.
  TAV_ASSERT(_instance != NULL);
  auto& list = _instance->_list;
  const auto found = std::find_if(list.begin(), list.end(),
                                  [&](const auto& member) { return member.get() == interceptor; });
  if (found == list.end()) return;
  // The member's destructor must find the list in order.
  const TAV_var<Member> removed = std::move(*found);
  list.erase(found);
}

unsigned char TAVChainBindInterceptor::bind(IOP::IOR& ior, CORBA_Object* obj, TAVClosure& closure) {
  // The pointer names a virtual method, so the call through it reaches each member's own override.
  return begin(&Member::bind, ior, obj, closure);
}

unsigned char TAVChainBindInterceptor::bind_failed(IOP::IOR& ior, CORBA_Object* obj,
                                                   TAVClosure& closure) {
  return fail(&Member::bind_failed, ior, obj, closure);
}

void TAVChainBindInterceptor::bind_succeeded(const IOP::IOR& ior, CORBA_Object* obj, int fd,
                                             TAVClosure& closure) {
  succeed(&Member::bind_succeeded, ior, obj, fd, closure);
}

unsigned char TAVChainBindInterceptor::rebind(IOP::IOR& ior, CORBA_Object* obj,
                                              TAVClosure& closure) {
  return begin(&Member::rebind, ior, obj, closure);
}

unsigned char TAVChainBindInterceptor::rebind_failed(IOP::IOR& ior, CORBA_Object* obj,
                                                     TAVClosure& closure) {
  return fail(&Member::rebind_failed, ior, obj, closure);
}

void TAVChainBindInterceptor::rebind_succeeded(const IOP::IOR& ior, CORBA_Object* obj, int fd,
                                               TAVClosure& closure) {
  succeed(&Member::rebind_succeeded, ior, obj, fd, closure);
}

void TAVChainBindInterceptor::exception_occurred(const IOP::IOR& ior, CORBA_Object* obj,
                                                 CORBA_Environment& env, TAVClosure& closure) {
  // A closure that holds no list, as when the chain was empty at the start, has nobody to tell;
  // the call then returns without raising.
  if (!TAVBindClosureList::in(closure)) return;
  tav::tell_and_raise_again<Member>(closure, env, [&](Member& member, TAVClosure& own) {
    member.exception_occurred(ior, obj, env, own);
  });
}

unsigned char TAVChainBindInterceptor::begin(Question question, IOP::IOR& ior, CORBA_Object* obj,
                                             TAVClosure& closure) {
  // No closure list is started here.
  if (_list.empty()) return 0;
  auto& closures = TAVBindClosureList::start(closure, _list.size());
  // The loop walks the snapshot, so a member that adds or removes interceptors while it is asked
  // does not disturb the walk.
  const auto& members = closures.snapshot(_list);
  unsigned char answer = 0;
  tav::notifying(
      [&] {
        for (std::size_t i = 0; i < members.size(); ++i) {
          Member& member = *members[i];
          // record is evaluated as an argument, before the member runs, so a member that raises
          // has already been recorded.
          if (const auto said = (member.*question)(ior, obj, closures.record(i, member))) {
            // A nonzero answer does not end the walk, and the last one stands: answers of 0, 1 and
            // 0 give 1.
            answer = said;
          }
        }
      },
      [&](CORBA_Environment& env) { exception_occurred(ior, obj, env, closure); });
  return answer;
}

unsigned char TAVChainBindInterceptor::fail(Question question, IOP::IOR& ior, CORBA_Object* obj,
                                            TAVClosure& closure) {
  unsigned char answer = 0;
  // Keeps the latest nonzero answer, as begin does. The members are asked in reverse, so on
  // differing answers the one nearest the front of the list prevails.
  const auto ask = [&](Member& member, TAVClosure& own) {
    if (const auto said = (member.*question)(ior, obj, own)) answer = said;
  };
  tav::notifying([&] { tav::finish_pending<Member>(closure, ask); },
                 [&](CORBA_Environment& env) { exception_occurred(ior, obj, env, closure); });
  return answer;
}

void TAVChainBindInterceptor::succeed(Notice notice, const IOP::IOR& ior, CORBA_Object* obj, int fd,
                                      TAVClosure& closure) {
  // Notices have no answer to gather, so the members are only told, each with its own closure.
  const auto tell = [&](Member& member, TAVClosure& own) { (member.*notice)(ior, obj, fd, own); };
  tav::notifying([&] { tav::finish_pending<Member>(closure, tell); },
                 [&](CORBA_Environment& env) { exception_occurred(ior, obj, env, closure); });
}
