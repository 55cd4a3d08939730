#pragma once

#include "orblib/CORBA/src/exceptions/user_exception.h"

/// No initial reference has the name asked for.
class CORBA_ORB_InvalidName : public idl::UserException<CORBA_ORB_InvalidName> {
 public:
  static constexpr char kRepositoryId[] = "IDL:omg.org/CORBA/ORB/InvalidName:1.0";
  static const Description _description;
};
