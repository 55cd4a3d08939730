/*
 * Puts object references and octet sequences into Anys and takes them out again. A reference is
 * held directly, under a TypeCode built from the object itself, while octets pass through the
 * marshalling templates `idl::insert` and `idl::extract`, the latter resting on `encode_if_equal`.
 */
#include "orblib/CORBA/src/any/operators.h"

#include <cstring>

void operator<<=(CORBA_Any& any, CORBA_Object* object) {
  // Nil has no interface to ask, so it goes in under the general Object type.
  if (!object) return any.replace(CORBA::_tc_Object_get(), nullptr, true);

  const char* const scoped_name = object->_type_info()->interface_name();
  // Keeps what follows the last colon: "A::B" gives "B", and a name without a scope is used whole.
  const char* const colon = std::strrchr(scoped_name, ':');
  const CORBA_TypeCode_var type =
      new CORBA_TypeCode(object->_repository_id(), colon ? colon + 1 : scoped_name, false);
  any.replace(type, CORBA_Object::_duplicate(object), true);
}

CORBA::Boolean operator>>=(const CORBA_Any& any, CORBA_Object*& object) {
  return any >>= CORBA_Any::to_object(object);
}

CORBA_TypeCode* _tc_CORBA_OctetSequence_get() {
  // Built on the first call, so static initializers elsewhere can use it before the constant below
  // is set.
  static CORBA_TypeCode* const constant = idl::sequence_type(
      "IDL:CORBA_OctetSequence:1.0", "CORBA_OctetSequence", CORBA::_tc_octet_get());
  return constant;
}

CORBA_TypeCode* const _tc_CORBA_OctetSequence = _tc_CORBA_OctetSequence_get();

void operator<<=(CORBA_Any& any, const CORBA_OctetSequence& octets) {
  idl::insert(any, _tc_CORBA_OctetSequence_get(), octets);
}

CORBA::Boolean operator>>=(const CORBA_Any& any, CORBA_OctetSequence& octets) {
  return idl::extract(any, _tc_CORBA_OctetSequence_get(), octets);
}

bool idl::encode_if_equal(const CORBA_Any& any, CORBA_TypeCode* type, TAVostream& encoded) {
  // The type is compared only if there is a value, and nothing is written to `encoded` on a
  // refusal.
  if (!any._held() || !any._type().equal(type)) return false;
  any.write_value(encoded);
  return true;
}
