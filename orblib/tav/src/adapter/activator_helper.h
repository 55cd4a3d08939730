#pragma once

#include "orblib/tav/src/adapter/id_table.h"
#include "orblib/tav/src/adapter/impl_helper.h"

class TAVAdapter;

/// Remembers which servant serves one object of a service. It does not count the servant, whose
/// skeleton record reports its deactivation and its end.
class TAVActivatorHelper : public TAVResource {
 public:
  enum State {
    INACTIVE = 0,     ///< No servant yet.
    ACTIVE = 1,       ///< The servant is known.
    CLEARED = 2,      ///< The servant's skeleton record was deactivated.
    DEACTIVATED = 3,  ///< The servant was deactivated through the adapter.
    DESTROYED = 4,    ///< Out of the adapter's table for good.
  };

  /// Takes a reference to `helper`. `target`, when given, is a servant.
  TAVActivatorHelper(const TAVServiceId& id, TAVImplHelper* helper, TAVAdapter& adapter,
                     CORBA_Object* target = nullptr);
  ~TAVActivatorHelper() override;

  TAVServiceId* id() const { return _id.get(); }
  State state() const { return _state; }
  bool serves(const CORBA_Object* servant) const { return _target == servant; }
  bool activates_through(const TAVImplHelper* helper) const { return _helper.in() == helper; }

  /// The state; when that is ACTIVE, `out` receives a new reference to the servant.
  State target(CORBA_Object*& out, const CORBA_OctetSequence& id_octets) const;
  /// A new reference to the servant, which is built while INACTIVE; nil once it was deactivated.
  /// Raises CORBA_BAD_PARAM when the activator gives no servant of this process.
  CORBA_Object* activate(const CORBA_OctetSequence& id_octets);
  /// Becomes ACTIVE with `servant`. Raises CORBA_BAD_PARAM for nil and for a proxy.
  void _activate(CORBA_Object* servant);

  void deactivate();
  void clear_target();
  /// The servant is gone: the next request builds another.
  void target_destruct();
  /// With one thread there is nobody to wait for, so the servant must not be DEACTIVATED.
  void wait_for_destruction() const;
  /// Leaves the adapter's table, whose reference may be the last, and never activates again.
  void retire();

 private:
  CORBA_Object* _target = nullptr;
  idl::Holder<TAVImplHelper> _helper;
  State _state = INACTIVE;
  TAV_var<TAVServiceId> _id;
  TAVAdapter& _adapter;
};

namespace tav {

/// An adapter's helpers, by their ids.
struct HelperTables {
  IdTable<idl::Holder<TAVImplHelper>> implementations;
  IdTable<TAV_var<TAVActivatorHelper>> activators;
};

}  // namespace tav
