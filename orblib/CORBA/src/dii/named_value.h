#pragma once

#include "orblib/CORBA/src/any/any.h"
#include "orblib/CORBA/src/dii/counted.h"
#include "orblib/CORBA/src/dii/flags.h"

/// An argument, a result or a context property: a name, a value and mode flags.
class CORBA_NamedValue : public idl::Counted<CORBA_NamedValue> {
 public:
  /// Nameless, with an empty Any. `compat` selects the older convention ("-ORBbackdii"), under
  /// which the caller releases what an accessor hands out.
  explicit CORBA_NamedValue(CORBA::Boolean compat = false);

  const char* name() const { return _name; }
  CORBA::Flags flags() const { return _flags; }

  /// Lent, or under the older convention a new reference. Null after `free_out_memory`.
  CORBA_Any* value() const { return _compat ? CORBA_Any::_duplicate(_any()) : _any(); }

  /// For the runtime: the value, lent under either convention.
  CORBA_Any* _any() const { return _value.get(); }

  /// The name, the Any where there is one, and the flags.
  friend TAVostream& operator<<(TAVostream& out, const CORBA_NamedValue& named);
  /// Leaves `named` as it was when reading fails.
  friend TAVistream& operator>>(TAVistream& in, CORBA_NamedValue& named);

 private:
  friend class CORBA_NVList;

  CORBA_NamedValue(CORBA_String_var name, CORBA_Any_var value, CORBA::Flags flags, bool compat);

  CORBA_String_var _name;
  CORBA_Any_var _value;
  CORBA::Flags _flags;
  bool _compat;
};

using CORBA_NamedValue_ptr = CORBA_NamedValue*;
using CORBA_NamedValue_var = idl::Holder<CORBA_NamedValue>;

namespace CORBA {

using NamedValue = CORBA_NamedValue;
using NamedValue_ptr = CORBA_NamedValue_ptr;
using NamedValue_var = CORBA_NamedValue_var;

inline void release(CORBA_NamedValue* named) { CORBA_NamedValue::_release(named); }
inline Boolean is_nil(CORBA_NamedValue* named) { return named == nullptr; }

}  // namespace CORBA
