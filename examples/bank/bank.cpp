/*
 * Links each Bank operation to its name on the wire: the client's methods send a request under
 * that name, and the server's table leads from the name back to the method, so the two spellings
 * must agree.
 */
#include "bank.h"

#include <iterator>

namespace Bank {

const InsufficientFunds::Description InsufficientFunds::_description =
    describe("Bank::InsufficientFunds", "IDL:Bank/InsufficientFunds:1.0");

// The client's side.

const CORBA_TypeInfo Account::_class_info = _describe("Bank::Account", "IDL:Bank/Account:1.0");

CORBA::ULongLong Account::balance() { return idl::invoke<CORBA::ULongLong>(*this, "_get_balance"); }
void Account::deposit(CORBA::ULong amount) { idl::invoke(*this, "deposit", amount); }
void Account::withdraw(CORBA::ULong amount) { idl::invoke(*this, "withdraw", amount); }

// The server's side.

const CORBA_MethodDescription kMethods[] = {
    {"_get_balance", idl::serve<&Account::balance>},
    {"deposit", idl::serve<&Account::deposit>},
    {"withdraw", idl::serve<&Account::withdraw>},
};

// Takes the table's size from the array, so a new row counts by itself.
const CORBA_TypeInfo _sk_Account::_skel_info("Bank::Account", std::size(kMethods), kMethods);

}  // namespace Bank
