// Insertion and extraction beyond the basic types, and through an Any's holder.
#pragma once

#include <type_traits>

#include "orblib/CORBA/src/any/any.h"
#include "orblib/CORBA/src/basic/octet_sequence.h"
#include "orblib/CORBA/src/cdr/in_buffer.h"
#include "orblib/CORBA/src/cdr/out_buffer.h"
#include "orblib/CORBA/src/idl/interface.h"
#include "orblib/CORBA/src/typecode/predefined.h"

/// The Any takes a reference of its own, under a TypeCode of the object's interface.
void operator<<=(CORBA_Any& any, CORBA_Object* object);

/// Stores a new reference, which may be nil.
CORBA::Boolean operator>>=(const CORBA_Any& any, CORBA_Object*& object);

/// Stores the reference narrowed to `T`, and answers whether that is not nil.
template <idl::InterfaceClass T>
CORBA::Boolean operator>>=(const CORBA_Any& any, T*& object) {
  CORBA_Object_var held;
  if (!(any >>= held.out())) return false;
  object = T::_narrow(held);
  return object != nullptr;
}

extern CORBA_TypeCode* const _tc_CORBA_OctetSequence;
CORBA_TypeCode* _tc_CORBA_OctetSequence_get();

void operator<<=(CORBA_Any& any, const CORBA_OctetSequence& octets);
CORBA::Boolean operator>>=(const CORBA_Any& any, CORBA_OctetSequence& octets);

/// A holder has the operators of its Any, and also inserts a TypeCode. An empty holder ignores
/// insertions and refuses extractions.
template <std::same_as<CORBA_Any> Any, class T>
void operator<<=(const idl::Holder<Any>& holder, const T& value) {
  if (!holder.get()) return;
  if constexpr (std::is_convertible_v<T, CORBA_TypeCode*>) {
    holder->replace(CORBA::_tc_TypeCode_get(), CORBA_TypeCode::_duplicate(value), true);
  } else {
    *holder <<= value;
  }
}

template <std::same_as<CORBA_Any> Any, class T>
CORBA::Boolean operator>>=(const idl::Holder<Any>& holder, T&& target) {
  return holder.get() && (*holder >>= target);
}

namespace idl {

/// Puts a copy of `value`, a marshalled type that `type` describes, into `any`.
template <class T>
void insert(CORBA_Any& any, CORBA_TypeCode* type, const T& value) {
  CORBA_MarshalOutBuffer encoded;
  encoded << value;
  any.replace(type, encoded);
}

/// Whether `any` has a value of a type equal to `type`. If so, writes that value to `encoded`.
bool encode_if_equal(const CORBA_Any& any, CORBA_TypeCode* type, TAVostream& encoded);

/// The reverse of `insert`. Answers false when `any` has no value of a type equal to `type`.
template <class T>
CORBA::Boolean extract(const CORBA_Any& any, CORBA_TypeCode* type, T& value) {
  CORBA_MarshalOutBuffer encoded;
  if (!encode_if_equal(any, type, encoded)) return false;
  CORBA_MarshalInBuffer in(encoded.buffer(), encoded.length());
  in >> value;
  return true;
}

}  // namespace idl
