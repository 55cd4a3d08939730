// From an object to its definition, and from there to a call made without a stub.

#include <gtest/gtest.h>

#include "tests/repository/small_repository.h"
#include "tests/support/files.h"
#include "tests/support/probe/serving.h"
#include "tests/support/process.h"

namespace {

// Follows an object to its interface definition and uses what is found there to build a call at
// run time. The first test does this across two processes: it starts a server, reads the reference
// it prints, describes the interface, fills an argument list and invokes. The others stay in one
// process and cover servants without a usable repository and the making of argument lists. This
// helper turns the string in an Any into text, or into a fixed phrase if the Any holds something
// else.
std::string text_in(const CORBA_Any& any) {
  char* text = nullptr;
  return (any >>= text) ? probe::text(text) : "no string";
}

class Discovery : public testing::Test {
 protected:
  Discovery() { probe::start_adapter(); }
};

TEST_F(Discovery, LetsAClientCallAnOperationOfAnotherProcessThatItLearntOf) {
  test::Process server({test::built("tests/bin/described_server"), "-ORBagent", "0", "-OAagent",
                        "0", "-OAipaddr", "127.0.0.1"});
  // The server prints its reference only after the object is ready, so reading the line also waits
  // for the server to start.
  const CORBA_Object_var object = probe::orb().string_to_object(server.read_line().c_str());

  const CORBA_InterfaceDef_var definition = object->_get_interface();
  ASSERT_FALSE(CORBA::is_nil(definition));
  const CORBA_InterfaceDef::FullInterfaceDescription_var full = definition->describe_interface();
  EXPECT_STREQ(full->id, probe::kRepositoryId);
  // Refers into the description, so full must outlive every use of it. The test counts on the
  // first operation being the one with three parameters.
  const CORBA_OperationDescription& described = full->operations[0];

  // The description holds only data; the definition object that create_operation_list needs is
  // found by looking up the operation's name.
  const CORBA_Contained_var entry = definition->lookup(described.name);
  const CORBA_OperationDef_var operation = CORBA_OperationDef::_narrow(entry);
  CORBA_NVList_var arguments;
  EXPECT_EQ(probe::orb().create_operation_list(operation, arguments.out()), 1);
  *arguments->item(0)->value() <<= "fresh";
  *arguments->item(1)->value() <<= "stale";

  CORBA_NamedValue_var result;
  probe::orb().create_named_value(result.out());
  // Gives the result its type but no value yet, so that the reply can be decoded without a stub.
  result->value()->replace(described.result, nullptr);
  CORBA_Request_var request;
  object->_create_request(nullptr, described.name, arguments, result, request.out(), 0);
  request->_invoke(true);

  // The operation returns the old value of its second argument and leaves the first one's text
  // there. The size is 5, the length of either word.
  EXPECT_EQ(text_in(*result->value()), "stale");
  EXPECT_EQ(text_in(*arguments->item(1)->value()), "fresh");
  CORBA::ULong size = 0;
  EXPECT_TRUE(*arguments->item(2)->value() >>= size);
  EXPECT_EQ(size, 5u);

  // Stopping the probe lets the server's main function return, which the exit status of 0
  // confirms.
  probe::Probe_var(probe::Probe::_narrow(object))->stop();
  EXPECT_EQ(server.wait().status, 0);
}

TEST_F(Discovery, OfAServantNeedsARepositoryThatKnowsIt) {
  const probe::Probe_var servant = new probe::Servant;
  EXPECT_THROW(servant->_get_interface(), CORBA_INTF_REPOS);
  wire::Reference target = probe::reference_of(servant);
  wire::Peer peer(target.port);
  // The same question asked over the wire must come back as a system exception and not as a nil
  // reference.
  EXPECT_EQ(probe::system_exception_in(
                probe::ask(peer, wire::request(wire::Order::big, 1, target.key, "_interface"))),
            "INTF_REPOS");

  // An object that is no repository is offered as one, and the servant's interface must still
  // count as unknown.
  const small::Resolver impostor(new probe::Servant);
  EXPECT_THROW(servant->_get_interface(), CORBA_INTF_REPOS);

  const small::Resolver resolver(new small::Repository);
  const CORBA_InterfaceDef_var definition = servant->_get_interface();
  ASSERT_FALSE(CORBA::is_nil(definition));
  // The repository does not describe its own definition objects, and asking one of them gives nil
  // where the servant raised an exception.
  EXPECT_EQ(definition->_get_interface(), nullptr);
}

TEST_F(Discovery, ListsTheNameTypeAndModeOfEachParameter) {
  const idl::Holder<small::Exchange> operation = new small::Exchange;
  const struct {
    const char* name;
    CORBA::TCKind kind;
    // The flags are 1 for in, 2 for out and 3 for inout. They are not the parameter modes, which
    // run 0, 1 and 2 for in, out and inout.
    CORBA::Flags flags;
  } expected[] = {
      {"given", CORBA::tk_string, 1}, {"kept", CORBA::tk_string, 3}, {"size", CORBA::tk_ulong, 2}};

  CORBA_NVList_var list;
  CORBA_ORB::create_operation_list(operation, list.out());
  ASSERT_EQ(list->count(), std::size(expected));
  long index = 0;
  for (const auto& parameter : expected) {
    const CORBA_NamedValue* const item = list->item(index++);
    EXPECT_STREQ(item->name(), parameter.name);
    EXPECT_EQ(item->value()->_type().kind(), parameter.kind);
    EXPECT_EQ(item->flags(), parameter.flags);
  }

  // One past the last mode, set on the second parameter. The call has already replaced the old
  // list of three by then, so the new one holds just the first parameter.
  operation->parameters[1].mode = CORBA::ParameterMode{3};
  EXPECT_THROW(CORBA_ORB::create_operation_list(operation, list.out()), CORBA_BAD_PARAM);
  EXPECT_EQ(list->count(), 1u);
  EXPECT_THROW(CORBA_ORB::create_operation_list(nullptr, list.out()), CORBA_BAD_PARAM);
  // Without an operation there is no list at all: the output is reset to null and does not keep
  // the one from the call before.
  EXPECT_EQ(list.get(), nullptr);
}

}  // namespace
