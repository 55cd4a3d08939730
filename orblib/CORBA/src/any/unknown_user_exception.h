#pragma once

#include "orblib/CORBA/src/any/any.h"
#include "orblib/CORBA/src/exceptions/user_exception.h"

/// Stands for a user exception of which this process has the TypeCode but no class.
class CORBA_UnknownUserException : public idl::PlainUserException<CORBA_UnknownUserException> {
 public:
  static const Description _description;

  /// The exception carried. Its value begins with its own repository id.
  CORBA_Any& exception() { return _exception; }
  const CORBA_Any& exception() const { return _exception; }

  /// The id of the exception carried; without one, this class's.
  const char* _repository_id() const override;

  /// Writes the whole of the exception carried, id included: a reply adds no id in front of it.
  void _write(TAVostream& out) const override { _exception.write_value(out); }

 private:
  CORBA_Any _exception;
};

namespace CORBA {
using UnknownUserException = CORBA_UnknownUserException;
}
