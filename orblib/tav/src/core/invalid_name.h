#pragma once

#include "orblib/CORBA/src/exceptions/user_exception.h"

/// No initial reference has the name asked for.
class CORBA_ORB_InvalidName : public idl::UserException<CORBA_ORB_InvalidName> {
 public:
  static const Description _description;
};
