#pragma once

#include "orblib/CORBA/src/exceptions/exception.h"

/// Carries an exception, or none, to code that is told of a failure instead of catching it.
class CORBA_Environment {
 public:
  /// The exception held, still the environment's; null when there is none.
  CORBA_Exception* exception() const { return _exception.get(); }

  /// Adopts `adopted` and deletes the exception held before.
  void exception(CORBA_Exception* adopted) { _exception = adopted; }

  void clear() { _exception = nullptr; }

 private:
  CORBA_Exception_var _exception;
};

using CORBA_Environment_ptr = CORBA_Environment*;
using CORBA_Environment_var = idl::Holder<CORBA_Environment>;

namespace CORBA {

using Environment = CORBA_Environment;
using Environment_ptr = CORBA_Environment_ptr;
using Environment_var = CORBA_Environment_var;

inline Boolean is_nil(CORBA_Environment* environment) { return environment == nullptr; }
inline void release(CORBA_Environment* environment) { delete environment; }

}  // namespace CORBA
