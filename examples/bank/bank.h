// What client and server agree on. In IDL:
//
//     module Bank {
//       exception InsufficientFunds { unsigned long long balance; };
//
//       interface Account {
//         readonly attribute unsigned long long balance;
//         void deposit(in unsigned long amount);
//         void withdraw(in unsigned long amount) raises (InsufficientFunds);
//       };
//     };
#pragma once

#include <orblib/corba.h>

namespace Bank {

class InsufficientFunds : public idl::UserException<InsufficientFunds> {
 public:
  static const Description _description;

  CORBA::ULongLong balance = 0;

  using _members = idl::Fields<&InsufficientFunds::balance>;
  static constexpr const char* _member_names[] = {"balance"};
};

/// The interface, and at once the proxy through which a client calls it.
class Account : public idl::Interface<Account> {
 public:
  static const CORBA_TypeInfo _class_info;
  explicit Account(const char* name = nullptr) : CORBA_Object(name, kProxy) {}

  virtual CORBA::ULongLong balance();
  virtual void deposit(CORBA::ULong amount);
  virtual void withdraw(CORBA::ULong amount);
};

using Account_var = idl::Holder<Account>;

/// What a server derives its accounts from.
class _sk_Account : public idl::Skeleton<Account> {
 public:
  static const CORBA_TypeInfo _skel_info;
  using Skeleton::Skeleton;

  CORBA::ULongLong balance() override = 0;
  void deposit(CORBA::ULong amount) override = 0;
  void withdraw(CORBA::ULong amount) override = 0;
};

}  // namespace Bank
