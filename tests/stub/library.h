// A small module with a diamond in it, and a fixture that calls it on scripted peers.
#pragma once

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "orblib/corba.h"
#include "tests/support/giop_peer.h"

namespace Library {

enum Cover : CORBA::ULong { SOFT, HARD };
constexpr Cover last_enumerator(Cover) { return HARD; }

struct Slip {
  CORBA::Short days{};
  CORBA_String_var reader;
  using _fields = idl::Fields<&Slip::days, &Slip::reader>;
};

class Overdue : public idl::UserException<Overdue> {
 public:
  static const Description _description;
  CORBA::Long days{};
  using _members = idl::Fields<&Overdue::days>;
  static constexpr const char* _member_names[] = {"days"};
};

class Item : public idl::Interface<Item> {
 public:
  static const CORBA_TypeInfo _class_info;
  explicit Item(const char* name = nullptr) : CORBA_Object(name, kProxy) {}

  virtual CORBA::Long add(CORBA::Long amount);
  virtual Cover cover();
  virtual void dust();
};

class Loan : public idl::Interface<Loan, Item> {
 public:
  static const CORBA_TypeInfo _class_info;
  explicit Loan(const char* name = nullptr) : CORBA_Object(name, kProxy) {}

  virtual char* renew(const Slip& slip, char*& note, Slip*& receipt, CORBA::Double& fee);
};

class Shelved : public idl::Interface<Shelved, Item> {
 public:
  static const CORBA_TypeInfo _class_info;
  explicit Shelved(const char* name = nullptr) : CORBA_Object(name, kProxy) {}

  virtual Loan* swap(Item* other);
};

class Book : public idl::Interface<Book, Loan, Shelved> {
 public:
  static const CORBA_TypeInfo _class_info;
  explicit Book(const char* name = nullptr) : CORBA_Object(name, kProxy) {}
};

using Item_var = idl::Holder<Item>;
using Loan_var = idl::Holder<Loan>;
using Shelved_var = idl::Holder<Shelved>;
using Book_var = idl::Holder<Book>;

inline constexpr char kItemId[] = "IDL:Library/Item:1.0";
inline constexpr char kLoanId[] = "IDL:Library/Loan:1.0";
inline constexpr char kBookId[] = "IDL:Library/Book:1.0";

}  // namespace Library

class ProxyTest : public testing::Test {
 protected:
  using Names = std::vector<std::string>;
  static constexpr wire::Order kBig = wire::Order::big;

  /// Starts the ORB, without agents, and gives it these words.
  static CORBA_ORB* start_orb(Names words = {});

  /// A key that takes no LocateRequest, and one that takes one.
  static test::Bytes short_key(std::uint32_t servant = 1) { return wire::short_key(kBig, servant); }
  static test::Bytes foreign_key() { return test::bytes_of("key"); }

  /// Answers "add" with its argument plus one, and any other two-way request with nothing.
  static void add_one(wire::Peer& peer, wire::Message& message);

  /// The operations that a server has received, with "?" for a LocateRequest.
  static Names operations(const wire::ScriptedServer& server);

  /// A proxy, not yet connected.
  Library::Book_var book_at(const wire::Reference& reference);
  Library::Book_var book_on(const wire::ScriptedServer& server, test::Bytes key = short_key()) {
    return book_at(server.reference(Library::kBookId, std::move(key)));
  }

  CORBA_ORB* orb = start_orb();
};
