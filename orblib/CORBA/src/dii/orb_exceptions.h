// The user exceptions of the ORB's own interface, with their types.
#pragma once

#include "orblib/CORBA/src/exceptions/user_exception.h"
#include "orblib/CORBA/src/typecode/constants.h"
#include "orblib/tav/src/core/corba_orb.h"

/// A reply was collected in another transaction than its request was sent in. This ORB has no
/// transactions, and never raises it itself.
class CORBA_WrongTransaction : public idl::UserException<CORBA_WrongTransaction> {
 public:
  static const Description _description;
};

namespace CORBA {

using WrongTransaction = CORBA_WrongTransaction;

TAV_DECLARE_TYPECODE(WrongTransaction);

}  // namespace CORBA
