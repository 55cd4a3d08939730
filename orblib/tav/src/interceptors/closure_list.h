#pragma once

#include <cstddef>
#include <vector>

#include "orblib/tav/src/containers/var.h"
#include "orblib/tav/src/interceptors/interceptors.h"

namespace tav {

/// The closure of one member of a chain.
template <class Interceptor>
struct MemberClosure : TAVClosure {
  /// Null when the member has no business pending here.
  Interceptor* _interceptor = nullptr;
};

/// What a chain keeps in its caller's closure: one closure for each member.
template <class Interceptor>
class ClosureList : public TAVClosureData {
 public:
  using Closure = MemberClosure<Interceptor>;
  using Members = std::vector<TAV_var<Interceptor>>;

  explicit ClosureList(std::size_t count) { resize(count); }

  /// The list that an earlier walk left in `closure`, or null.
  static ClosureList* in(TAVClosure& closure) { return static_cast<ClosureList*>(closure._data); }

  /// The list in `closure`, made when there is none, with `count` empty closures.
  static ClosureList& start(TAVClosure& closure, std::size_t count) {
    if (ClosureList* earlier = in(closure)) {
      earlier->resize(count);
    } else {
      closure._data = new ClosureList(count);
    }
    return *in(closure);
  }

  /// Discards every member's data. The storage never shrinks.
  void resize(std::size_t count) {
    for (std::size_t i = 0; i < _count; ++i) {
      _closures[i]._interceptor = nullptr;
      _closures[i].reset();
    }
    if (_closures.size() < count) _closures = std::vector<Closure>(count);
    _count = count;
  }

  std::size_t count() const { return _count; }
  Closure& operator[](std::size_t i) { return _closures[i]; }

  /// Gives closure `i` to `member`, which is about to be called.
  Closure& record(std::size_t i, Interceptor& member) {
    _closures[i]._interceptor = &member;
    return _closures[i];
  }

  /// A copy of `members`, kept alive as long as their closures, whatever happens to the chain.
  const Members& snapshot(const Members& members) {
    _snapshot.clear();
    for (const auto& member : members) {
      _snapshot.push_back(TAV_var<Interceptor>::share(member.get()));
    }
    return _snapshot;
  }

 private:
  // Declared first, so that a member outlives the data that it left.
  Members _snapshot;
  std::vector<Closure> _closures;
  std::size_t _count = 0;
};

/// Calls `visit(member, its closure)` for each member with business pending, the last one first.
template <class Interceptor, class Visit>
void for_each_pending(TAVClosure& closure, Visit visit) {
  auto* list = ClosureList<Interceptor>::in(closure);
  for (std::size_t i = list ? list->count() : 0; i-- > 0;) {
    if (auto& own = (*list)[i]; own._interceptor) visit(*own._interceptor, own);
  }
}

/// The same for the call that ends the business of each member, unless the member raises.
template <class Interceptor, class Visit>
void finish_pending(TAVClosure& closure, Visit visit) {
  for_each_pending<Interceptor>(closure, [&](Interceptor& member, auto& own) {
    visit(member, own);
    own._interceptor = nullptr;
  });
}

}  // namespace tav

using TAVBindClosure = tav::MemberClosure<TAVBindInterceptor>;
using TAVClientClosure = tav::MemberClosure<TAVClientInterceptor>;
using TAVServerClosure = tav::MemberClosure<TAVServerInterceptor>;
using TAVBindClosureList = tav::ClosureList<TAVBindInterceptor>;
using TAVClientClosureList = tav::ClosureList<TAVClientInterceptor>;
using TAVServerClosureList = tav::ClosureList<TAVServerInterceptor>;
