/*
 * Defines the description of the exception and finds the id to report, preferring that of the
 * exception carried.
 */
#include "orblib/CORBA/src/any/unknown_user_exception.h"

#include "orblib/CORBA/src/typecode/typecode.h"

const CORBA_Exception::Description CORBA_UnknownUserException::_description =
    describe("CORBA::UnknownUserException", "IDL:omg.org/CORBA/UnknownUserException:1.0");

const char* CORBA_UnknownUserException::_repository_id() const {
  const CORBA_TypeCode& type = _exception._type();
  // The id is asked for only of kinds that have one; an Any of another type falls back to this
  // class's id.
  const char* const id = idl::is_named(type.kind()) ? type.id() : nullptr;
  return id ? id : _description.repository_id;
}
