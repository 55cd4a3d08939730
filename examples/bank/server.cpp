// Serves one empty account for each name on the command line, and prints the name and the
// stringified reference of each. SIGINT or SIGTERM ends it.

#include <iostream>
#include <vector>

#include "bank.h"

namespace {

class AccountImpl : public Bank::_sk_Account {
 public:
  explicit AccountImpl(const char* name) : _sk_Account(name) {}

  CORBA::ULongLong balance() override { return _balance; }

  void deposit(CORBA::ULong amount) override { _balance += amount; }

  void withdraw(CORBA::ULong amount) override {
    if (amount > _balance) {
      Bank::InsufficientFunds refusal;
      refusal.balance = _balance;
      throw refusal;
    }
    _balance -= amount;
  }

 private:
  CORBA::ULongLong _balance = 0;
};

}  // namespace

int main(int argc, char** argv) try {
  // These take their own words, such as "-OAport 14001", out of the arguments.
  CORBA::ORB_ptr orb = CORBA::ORB_init(argc, argv);
  CORBA_BOA* boa = orb ? orb->BOA_init(argc, argv) : nullptr;
  if (!boa || argc < 2) {
    std::cerr << "usage: bank_server NAME...\n";
    return 2;
  }

  std::vector<Bank::Account_var> accounts;
  for (int i = 1; i < argc; ++i) {
    const Bank::Account_var& account = accounts.emplace_back(new AccountImpl(argv[i]));
    boa->obj_is_ready(account);
    const CORBA::String_var reference = orb->object_to_string(account);
    std::cout << argv[i] << ' ' << reference << std::endl;
  }

  boa->impl_is_ready();
  return 0;
} catch (const CORBA::Exception& failure) {
  std::cerr << "bank_server: " << failure._name() << '\n';
  return 1;
}
