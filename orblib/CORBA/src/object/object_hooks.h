// What the event handlers hear of objects where no interceptor can tell them.
#pragma once

class CORBA_Object;

namespace tav {

/// Null until the handler registry exists.
struct ObjectHooks {
  /// The servant has left its last adapter. Does not raise.
  static inline void (*deactivated)(CORBA_Object* servant) = nullptr;
  /// The proxy or servant is being destroyed; only its address is of use. Does not raise.
  static inline void (*destroyed)(CORBA_Object* object) = nullptr;
  /// A proxy that got its interceptors before the registry existed has lost a request with its
  /// connection. Raises what the proxy's handler does.
  static inline void (*connection_lost)(CORBA_Object* proxy) = nullptr;
};

}  // namespace tav
