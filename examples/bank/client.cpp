// Pays into an account or draws on it, and prints its balance. The account is given by its
// stringified reference, or by its name, which the domain's agents then look up.

#include <charconv>
#include <iostream>
#include <optional>
#include <string_view>

#include "bank.h"

namespace {

std::optional<CORBA::ULong> parse_amount(std::string_view text) {
  CORBA::ULong amount = 0;
  const auto [end, error] = std::from_chars(text.begin(), text.end(), amount);
  // A number must fill the whole text. "12x" stops at the x, short of the end, and is refused, as
  // are "", "-5" and 4294967296, which is one too many for 32 bits.
  if (error != std::errc() || end != text.end()) return std::nullopt;
  return amount;
}

Bank::Account_var find_account(CORBA::ORB_ptr orb, const char* which) {
  if (!std::string_view(which).starts_with("IOR:")) return Bank::Account::_bind(which);
  const CORBA::Object_var object = orb->string_to_object(which);
  return Bank::Account::_narrow(object);
}

}  // namespace

int main(int argc, char** argv) try {
  // Comes before any look at argc, because it takes the ORB's own options out of the arguments.
  CORBA::ORB_ptr orb = CORBA::ORB_init(argc, argv);
  const std::string_view action = argc == 4 ? argv[2] : "";
  const std::optional<CORBA::ULong> amount = parse_amount(argc == 4 ? argv[3] : "");
  // Without exactly three arguments the amount's text is empty and parses to nothing, so this is
  // false and only the plain query, with argc 2, passes the check below.
  const bool pays = amount && (action == "deposit" || action == "withdraw");
  if (!orb || (argc != 2 && !pays)) {
    std::cerr << "usage: bank_client NAME|IOR [deposit|withdraw AMOUNT]\n";
    return 2;
  }

  const Bank::Account_var account = find_account(orb, argv[1]);
  if (CORBA::is_nil(account)) {
    std::cerr << "bank_client: not an account\n";
    return 1;
  }
  // The amount is present here: an action is set only when argc is 4, and then the check above let
  // through only a parsed amount.
  if (action == "deposit") account->deposit(*amount);
  if (action == "withdraw") account->withdraw(*amount);
  const CORBA::ULongLong balance = account->balance();
  std::cout << "balance: " << balance << '\n';
  return 0;
} catch (const Bank::InsufficientFunds& refusal) {
  std::cerr << "bank_client: insufficient funds, the balance is " << refusal.balance << '\n';
  return 1;
} catch (const CORBA::Exception& failure) {
  std::cerr << "bank_client: " << failure._name() << '\n';
  return 1;
}
