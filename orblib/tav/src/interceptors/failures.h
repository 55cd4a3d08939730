// How an exception is shown to interceptors.
#pragma once

#include <exception>

#include "orblib/CORBA/src/exceptions/environment.h"
#include "orblib/CORBA/src/exceptions/system_exceptions.h"
#include "orblib/tav/src/interceptors/closure_list.h"

namespace tav {

/// Stores a copy of the exception being handled, or CORBA_UNKNOWN for one that is not CORBA's.
inline void store_caught(CORBA_Environment& env) {
  try {
    throw;
  } catch (const CORBA_Exception& caught) {
    env.exception(caught._deep_copy());
  } catch (...) {
    env.exception(new CORBA_UNKNOWN);
  }
}

/// Runs `walk`. What it raises is shown to `notify` in an environment, and then goes on.
template <class Walk, class Notify>
void notifying(Walk walk, Notify notify) {
  try {
    walk();
  } catch (...) {
    CORBA_Environment env;
    store_caught(env);
    notify(env);
    throw;
  }
}

/// Calls `tell(member, its closure)` for each member with business pending, then raises again the
/// exception being handled. One that a member raises takes its place, in `env` too.
template <class Interceptor, class Tell>
void tell_and_raise_again(TAVClosure& closure, CORBA_Environment& env, Tell tell) {
  std::exception_ptr outcome = std::current_exception();
  finish_pending<Interceptor>(closure, [&](Interceptor& member, TAVClosure& own) {
    try {
      tell(member, own);
    } catch (const CORBA_Exception&) {
      store_caught(env);
      outcome = std::current_exception();
    } catch (...) {
      throw CORBA_UNKNOWN();
    }
  });
  if (outcome) std::rethrow_exception(outcome);
}

}  // namespace tav
