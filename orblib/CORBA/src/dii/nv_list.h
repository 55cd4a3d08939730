#pragma once

#include <vector>

#include "orblib/CORBA/src/dii/named_value.h"
#include "orblib/CORBA/src/exceptions/user_exception.h"

/// The arguments of a request, or the properties of a context, in order.
///
/// A named value that an operation returns is lent for as long as it stays in the list. Under the
/// older convention (`compat`) it comes with a reference, which the caller releases.
class CORBA_NVList : public idl::Counted<CORBA_NVList> {
 public:
  /// No item has the index given.
  class Bounds : public idl::PlainUserException<Bounds> {
   public:
    static const Description _description;
  };

  static constexpr CORBA::ULong kUsualCapacity = 16;

  /// Empty, with room for `capacity` items.
  explicit CORBA_NVList(CORBA::ULong capacity = kUsualCapacity, CORBA::Boolean compat = false);

  CORBA::ULong count() const { return static_cast<CORBA::ULong>(_items.size()); }

  // Each appends an item. The name is empty and the value an empty Any unless given; the `consume`
  // forms adopt what the others copy.

  CORBA_NamedValue* add(CORBA::Flags flags);
  CORBA_NamedValue* add_item(const char* name, CORBA::Flags flags);
  CORBA_NamedValue* add_item_consume(char* name, CORBA::Flags flags);
  CORBA_NamedValue* add_value(const char* name, const CORBA_Any& value, CORBA::Flags flags);
  CORBA_NamedValue* add_value_consume(char* name, CORBA_Any* value, CORBA::Flags flags);

  /// Both raise Bounds.
  CORBA_NamedValue* item(long index);
  CORBA::Status remove(long index);

  /// Leaves the out and inout items without a value.
  CORBA::Status free_out_memory();

  /// Doubles the room. Appending does so when needed.
  void resize() { _items.reserve(2 * _items.capacity()); }

  // For the runtime, which borrows under either convention.

  /// Appends an item.
  CORBA_NamedValue& _append(CORBA_String_var name, CORBA_Any_var value, CORBA::Flags flags);
  /// Appends a copy of the name and the value of `named`, without flags.
  void _append_copy(const CORBA_NamedValue& named) { _append(named._name, named._value, 0); }
  const std::vector<CORBA_NamedValue_var>& _all() const { return _items; }

 private:
  CORBA_NamedValue* hand_out(CORBA_NamedValue& named) const;
  void check_index(long index) const;

  std::vector<CORBA_NamedValue_var> _items;
  bool _compat;
};

using CORBA_NVList_ptr = CORBA_NVList*;
using CORBA_NVList_var = idl::Holder<CORBA_NVList>;

namespace CORBA {

using NVList = CORBA_NVList;
using NVList_ptr = CORBA_NVList_ptr;
using NVList_var = CORBA_NVList_var;

inline void release(CORBA_NVList* list) { CORBA_NVList::_release(list); }
inline Boolean is_nil(CORBA_NVList* list) { return list == nullptr; }

}  // namespace CORBA
