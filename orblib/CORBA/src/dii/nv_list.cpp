/*
 * Stores counted named values in a vector and lends or shares them. The adding operations build an
 * item through `_append`, which gives it the list's own `_compat`, and pass it to `hand_out`,
 * which settles whether the caller borrows the item or gets a reference. Lookup and removal check
 * the index first.
 */
#include "orblib/CORBA/src/dii/nv_list.h"

const CORBA_Exception::Description CORBA_NVList::Bounds::_description =
    describe("CORBA_NVList::Bounds", "IDL:omg.org/CORBA/NVList/Bounds:1.0");

CORBA_NVList::CORBA_NVList(CORBA::ULong capacity, CORBA::Boolean compat) : _compat(compat) {
  // At least one, because `resize` doubles the capacity and twice zero would stay zero.
  _items.reserve(capacity > 0 ? capacity : 1);
}

CORBA_NamedValue* CORBA_NVList::add(CORBA::Flags flags) { return add_item("", flags); }

CORBA_NamedValue* CORBA_NVList::add_item(const char* name, CORBA::Flags flags) {
  return hand_out(_append(name, new CORBA_Any, flags));
}

CORBA_NamedValue* CORBA_NVList::add_item_consume(char* name, CORBA::Flags flags) {
  return hand_out(_append(name, new CORBA_Any, flags));
}

CORBA_NamedValue* CORBA_NVList::add_value(const char* name, const CORBA_Any& value,
                                          CORBA::Flags flags) {
  return hand_out(_append(name, new CORBA_Any(value), flags));
}

CORBA_NamedValue* CORBA_NVList::add_value_consume(char* name, CORBA_Any* value,
                                                  CORBA::Flags flags) {
  return hand_out(_append(name, value, flags));
}

CORBA_NamedValue* CORBA_NVList::item(long index) {
  check_index(index);
  return hand_out(*_items[index]);
}

CORBA::Status CORBA_NVList::remove(long index) {
  check_index(index);
  // Later items move down: removing 1 from a, b, c leaves c at 1.
  _items.erase(_items.begin() + index);
  return idl::kDone;
}

CORBA::Status CORBA_NVList::free_out_memory() {
  for (const CORBA_NamedValue_var& named : _items) {
    // A request that marshals such an item afterwards raises CORBA_BAD_PARAM.
    if (named->flags() & CORBA::ARG_OUT) named->_value = nullptr;
  }
  return idl::kDone;
}

CORBA_NamedValue& CORBA_NVList::_append(CORBA_String_var name, CORBA_Any_var value,
                                        CORBA::Flags flags) {
  CORBA_NamedValue_var named =
      new CORBA_NamedValue(std::move(name), std::move(value), flags, _compat);
  return *_items.emplace_back(std::move(named));
}

CORBA_NamedValue* CORBA_NVList::hand_out(CORBA_NamedValue& named) const {
  return _compat ? CORBA_NamedValue::_duplicate(&named) : &named;
}

void CORBA_NVList::check_index(long index) const {
  // With three items, 0 to 2 pass and 3 raises; an empty list refuses every index.
  if (index < 0 || index >= count()) throw Bounds();
}
