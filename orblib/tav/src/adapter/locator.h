#pragma once

#include "orblib/tav/src/interceptors/interceptors.h"

class TAVAdapter;

namespace tav {

/// What the adapters and the bind chain need of the locator, which lies a layer above them.
class Locator : public TAVBindInterceptor {
 public:
  /// Announces a persistent servant, or withdraws it. Both may run the dispatcher.
  virtual void register_object(CORBA_Object* obj) = 0;
  virtual void unregister_object(CORBA_Object* obj) = 0;

  /// A locator for `adapter`, or with none for the bind chain; one reference for the caller. Null
  /// without a factory.
  static Locator* create(TAVAdapter* adapter) { return factory ? factory(adapter) : nullptr; }

  /// Set at start-up by the class that implements this one.
  static Locator* (*factory)(TAVAdapter*);
};

}  // namespace tav
