// How the event handlers' tables, which go by address, hear that an object is done with.
#pragma once

class CORBA_Object;

namespace tav {

/// Null until the handler registry exists. Neither raises.
struct ObjectHooks {
  /// The servant has left its last adapter.
  static inline void (*deactivated)(CORBA_Object* servant) = nullptr;
  /// The proxy or servant is being destroyed; only its address is of use.
  static inline void (*destroyed)(CORBA_Object* object) = nullptr;
};

}  // namespace tav
