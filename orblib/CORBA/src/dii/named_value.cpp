/*
 * Builds named values and streams them, with extraction filling locals before it touches its
 * target.
 */
#include "orblib/CORBA/src/dii/named_value.h"

CORBA_NamedValue::CORBA_NamedValue(CORBA::Boolean compat)
    : CORBA_NamedValue({}, new CORBA_Any, 0, compat) {}

CORBA_NamedValue::CORBA_NamedValue(CORBA_String_var name, CORBA_Any_var value, CORBA::Flags flags,
                                   bool compat)
    : _name(std::move(name)), _value(std::move(value)), _flags(flags), _compat(compat) {
  // A null name becomes an empty string; the nameless constructor above relies on this.
  if (!_name.in()) _name = "";
}

TAVostream& operator<<(TAVostream& out, const CORBA_NamedValue& named) {
  out << named._name;
  if (named._any()) out << *named._any();
  return out << named._flags;
}

TAVistream& operator>>(TAVistream& in, CORBA_NamedValue& named) {
  CORBA_String_var name;
  CORBA_Any_var value = new CORBA_Any;
  CORBA::Flags flags = 0;
  in >> name >> *value >> flags;

  // All three reads are done by here. `_compat` stays as it is, because the stream does not carry
  // it.
  named._name = name.in() ? name.in() : "";
  named._value = std::move(value);
  named._flags = flags;
  return in;
}
