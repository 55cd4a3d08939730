#include "tests/stub/library.h"

namespace Library {

const Overdue::Description Overdue::_description =
    describe("Library::Overdue", "IDL:Library/Overdue:1.0");

// Derived before base: the order of registration must not matter.
const CORBA_TypeInfo Book::_class_info = _describe("Library::Book", kBookId);
const CORBA_TypeInfo Loan::_class_info = _describe("Library::Loan", kLoanId);
const CORBA_TypeInfo Shelved::_class_info =
    _describe("Library::Shelved", "IDL:Library/Shelved:1.0");
const CORBA_TypeInfo Item::_class_info = _describe("Library::Item", kItemId);

CORBA::Long Item::add(CORBA::Long amount) { return idl::invoke<CORBA::Long>(*this, "add", amount); }

Cover Item::cover() { return idl::invoke<Cover>(*this, "_get_cover"); }

void Item::dust() { idl::send_oneway(*this, "dust"); }

char* Loan::renew(const Slip& slip, char*& note, Slip*& receipt, CORBA::Double& fee) {
  return idl::invoke<char*>(*this, "renew", slip, idl::inout(note), idl::out(receipt),
                            idl::inout(fee));
}

Loan* Shelved::swap(Item* other) { return idl::invoke<Loan*>(*this, "swap", other); }

}  // namespace Library

CORBA_ORB* ProxyTest::start_orb(Names words) {
  words.insert(words.end(), {"-ORBagent", "0"});
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  int argc = static_cast<int>(argv.size());
  return CORBA::ORB_init(argc, argv.data());
}

void ProxyTest::add_one(wire::Peer& peer, wire::Message& message) {
  if (!message.response_expected) return;
  wire::Writer reply = wire::reply(kBig, message.id);
  if (message.operation == "add") reply.u32(message.body.u32() + 1);
  peer.send(reply);
}

ProxyTest::Names ProxyTest::operations(const wire::ScriptedServer& server) {
  Names names;
  for (const wire::Message& message : server.received()) {
    names.push_back(message.kind == wire::kLocateRequest ? "?" : message.operation);
  }
  return names;
}

Library::Book_var ProxyTest::book_at(const wire::Reference& reference) {
  const CORBA_Object_var object = orb->string_to_object(wire::to_ior_string(reference).c_str());
  return Library::Book::_narrow(object);
}
