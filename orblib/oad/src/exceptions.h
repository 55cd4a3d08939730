// The refusals of an activation daemon. Any of its operations may raise any of them.
#pragma once

#include "orblib/CORBA/src/exceptions/user_exception.h"

namespace Activation {

class DuplicateEntry : public idl::UserException<DuplicateEntry> {
 public:
  static const Description _description;
};

class InvalidPath : public idl::UserException<InvalidPath> {
 public:
  static const Description _description;
};

class NotRegistered : public idl::UserException<NotRegistered> {
 public:
  static const Description _description;
};

class FailedToExecute : public idl::UserException<FailedToExecute> {
 public:
  static const Description _description;
};

class NotResponding : public idl::UserException<NotResponding> {
 public:
  static const Description _description;
};

class IsActive : public idl::UserException<IsActive> {
 public:
  static const Description _description;
};

class Busy : public idl::UserException<Busy> {
 public:
  static const Description _description;
};

}  // namespace Activation
