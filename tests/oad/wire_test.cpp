// The daemon's proxy and types against hand-written bytes.

#include <gmock/gmock.h>

#include <functional>

#include "tests/support/octets.h"
#include "tests/support/probe/serving.h"

namespace {

using namespace Activation;
using std::string;
using test::hex;
using wire::Message;
using wire::Peer;
using Definition = TAVEXT_CreationImplDef;

// Checks the client side of the activation daemon's interface byte by byte. A scripted server
// plays the daemon: it answers each request with bytes written out by hand, and the tests compare
// what the proxy sent and what it made of the answer. The show functions flatten results to short
// strings, so one table can hold the expectation for every operation. Other tests cover user
// exceptions, null descriptions, and reads that fail part way into a status that already holds
// values.
constexpr wire::Order kBig = wire::Order::big;

// Requests are in this host's byte order, and the peer answers in the other.
const string kProfile = "00 0100 20 00000002 'h' 00 0007 00000001 'k' 202020";
// Type id "T" with its terminator (length 2), two gap bytes, one profile with tag 0, and its
// length, 0x11. That is the 17 bytes of kProfile up to and including 'k'; the last three bytes
// there are padding behind the profile.
const string kObjectSent = "02000000 'T' 00 2020 01000000 00000000 11000000" + kProfile;
// Only the numbers around the profile change with the byte order. The profile opens with its own
// order byte, so kProfile appears unchanged in both forms.
const string kObjectAnswered = "00000002 'T' 00 2020 00000001 00000000 00000011" + kProfile;
// A nil reference is an empty type id, which is a lone terminator of length 1, followed by a
// profile count of zero.
const string kNilAnswered = "00000001 00 202020 00000000";
const string kIdSent = "04000000 'IDL' 00";
const string kNamesSent = kIdSent + "04000000 'bob' 00";

// The length in front of the path is fixed at 4, so the path must have exactly three characters,
// as "one" and "two" do. The other values must agree with those that definition() sets.
string definition_sent(const string& path) {
  return kNamesSent + "01000000 'r' 202020 04000000 '" + path +
         "' 00 02000000  01000000 04000000 'arg' 00  01000000 04000000 'A=1' 00";
}
// In order: interface, object name, two octets of reference data, path, policy 1, two arguments
// and one environment entry. The values differ from those in definition(), so an answer cannot be
// mistaken for an echo of the request.
const string kDefinitionAnswered =
    "00000004 'IDL' 00 00000004 'eve' 00 00000002 'id' 2020 00000004 'run' 00 00000001"
    "00000002 00000002 'x' 00 2020 00000002 'y' 00 2020  00000001 00000004 'B=2' 00";
const string kDefinitionShown = "IDL eve id run 1 x y B=2";
// A definition followed by two object entries, each a number, a state and a reference. fffffffe
// reads as -2, which shows that the number is signed, and the second entry carries a nil
// reference.
const string kStatusAnswered = kDefinitionAnswered + "00000002  fffffffe 00000003" +
                               kObjectAnswered + "00000005 00000000" + kNilAnswered;
const string kStatusShown = kDefinitionShown + " (-2 3 T) (5 0 nil)";

// The value whose encoded form is definition_sent(path); change the two together.
Definition definition(const char* path) {
  CORBA_StringSequence arguments, environment;
  arguments.append("arg");
  environment.append("A=1");
  return {"IDL", "bob", probe::octets("r"), path, 2, arguments, environment};
}

string show(CORBA_Object* object) { return object ? object->_repository_id() : "nil"; }

// The reference data has no terminator, so its text is built from the begin and end of the
// sequence.
string show(const Definition* impl) {
  const CORBA_OctetSequence& data = impl->reference_data();
  string text = string(impl->interface_name()) + " " + impl->object_name() + " " +
                string(data.begin(), data.end()) + " " + impl->path() + " " +
                std::to_string(impl->policy());
  for (const char* word : impl->arguments()) text += string(" ") + word;
  for (const char* word : impl->environment()) text += string(" ") + word;
  return text;
}

// Each object adds "(number state type)", so a status without objects shows as its definition
// alone.
string show(const ImplementationStatus* status) {
  string text = show(status->impl.get());
  for (const ObjectStatus& object : status->objects) {
    text += " (" + std::to_string(object.number) + " " + std::to_string(object.state) + " " +
            show(object.obj.get()) + ")";
  }
  return text;
}

string show(const ImplStatusList* list) {
  string text;
  for (const ImplementationStatus& status : *list) text += "[" + show(&status) + "]";
  return text;
}

// Takes ownership of a result that the proxy returned and frees it once it has been shown. The
// overload of show is picked by the pointer's type.
template <class T>
string take(T* result) {
  return show(idl::Holder<T>(result).get());
}

class OadWire : public testing::Test {
 protected:
  // The reference names the OAD type itself, and narrowing it must send no request: one sent here
  // would use up the first scripted answer and add to the counts of received requests.
  OAD_var daemon_at(const wire::ScriptedServer& server) {
    const string ior = server.ior(TAV_REPOSITORY_ID("Activation/OAD"), wire::short_key(kBig, 1));
    return OAD::_narrow(CORBA_Object_var(orb.string_to_object(ior.c_str())));
  }

  // Decodes straight from memory, without a server, into a value that may already hold data.
  // Exceptions pass through to the caller, which lets a test look at the value after a failed
  // read.
  template <class T>
  static void read(const string& big_endian, T& value) {
    const test::Bytes bytes = hex(big_endian);
    CORBA_MarshalInBuffer in(bytes.data(), bytes.size());
    in.byte_order(false);
    in >> value;
  }

  CORBA_ORB& orb = probe::orb();
};

TEST_F(OadWire, EveryOperationSendsAndReadsTheseBytes) {
  Definition one = definition("one"), two = definition("two");
  CORBA_Object_var object;
  read(kObjectAnswered, object);
  // The object was read from big-endian bytes and goes out again in host order, followed by the
  // interface name and 42, which is 2a in hexadecimal.
  const string ready = kObjectSent + kIdSent + "2a000000";

  // One row per operation: its name on the wire, the request body, the reply body, and the result
  // as text. Calls that return nothing yield an empty string through the comma operator.
  struct Case {
    string operation, sent, answered, result;
    std::function<string(OAD&)> call;
  };
  // The rows run in the order in which the server hands out its answers. In get_status_all the
  // leading 2 counts the statuses; the second is a bare definition with zero objects, so no
  // parentheses follow it in the expected text.
  const Case cases[] = {
      {"unregister_all", "", "", "", [](OAD& oad) { return oad.unregister_all(), ""; }},
      {"generated_environment", definition_sent("one"), "00000004 'env' 00", "env",
       [&](OAD& oad) { return probe::text(oad.generated_environment(&one)); }},
      {"create_CreationImplDef", "", kDefinitionAnswered, kDefinitionShown,
       [](OAD& oad) { return take(oad.create_CreationImplDef()); }},
      {"get_status_all", "", "00000002" + kStatusAnswered + kDefinitionAnswered + "00000000",
       "[" + kStatusShown + "][" + kDefinitionShown + "]",
       [](OAD& oad) { return take(oad.get_status_all()); }},
      {"get_implementation", kNamesSent, kDefinitionAnswered, kDefinitionShown,
       [](OAD& oad) { return take(oad.get_implementation("IDL", "bob")); }},
      {"boa_deactivate_obj", ready, "", "",
       [&](OAD& oad) { return oad.boa_deactivate_obj(object, "IDL", 42), ""; }},
      {"unreg_interface", kIdSent, "", "", [](OAD& oad) { return oad.unreg_interface("IDL"), ""; }},
      {"lookup_interface", kIdSent + "ffffffff", kNilAnswered, "nil",
       [](OAD& oad) { return take(oad.lookup_interface("IDL", -1)); }},
      {"reg_implementation", definition_sent("one"), kObjectAnswered, "T",
       [&](OAD& oad) { return take(oad.reg_implementation(&one)); }},
      {"_get_destroy_on_unregister", "", "01", "1",
       [](OAD& oad) { return std::to_string(oad.destroy_on_unregister()); }},
      {"_set_destroy_on_unregister", "01", "", "",
       [](OAD& oad) { return oad.destroy_on_unregister(true), ""; }},
      {"lookup_implementation", kNamesSent + "07000000", kObjectAnswered, "T",
       [](OAD& oad) { return take(oad.lookup_implementation("IDL", "bob", 7)); }},
      {"get_status_interface", kIdSent, "00000001" + kStatusAnswered, "[" + kStatusShown + "]",
       [](OAD& oad) { return take(oad.get_status_interface("IDL")); }},
      {"get_status", kNamesSent, kStatusAnswered, kStatusShown,
       [](OAD& oad) { return take(oad.get_status("IDL", "bob")); }},
      {"generated_command", definition_sent("two"), "00000004 'cmd' 00", "cmd",
       [&](OAD& oad) { return probe::text(oad.generated_command(&two)); }},
      {"unreg_implementation", kNamesSent, "", "",
       [](OAD& oad) { return oad.unreg_implementation("IDL", "bob"), ""; }},
      {"boa_activate_obj", ready, kDefinitionAnswered, kDefinitionShown,
       [&](OAD& oad) { return take(oad.boa_activate_obj(object, "IDL", 42)); }},
      {"change_implementation", definition_sent("one") + definition_sent("two"), "", "",
       [&](OAD& oad) { return oad.change_implementation(&one, &two), ""; }},
  };

  // Counts requests, not rows, so every call must send exactly one request for answer and row to
  // stay in step. It is declared before the server, as is the table, because the handler refers to
  // both.
  std::size_t next = 0;
  wire::ScriptedServer server([&](Peer& peer, Message& request) {
    peer.send(wire::reply(kBig, request.id).raw(hex(cases[next++].answered)));
  });
  const OAD_var oad = daemon_at(server);
  for (const Case& each : cases) {
    SCOPED_TRACE(each.operation);
    EXPECT_EQ(each.call(*oad), each.result);
    // The call has returned, so its request is the last one received. A copy is taken because
    // reading the body uses it up.
    Message request = server.received().back();
    EXPECT_EQ(request.operation, each.operation);
    EXPECT_TRUE(request.response_expected);
    // Reads all that is left of the body, so surplus bytes fail as well as wrong ones. Gap bytes
    // are compared too, and are expected to be 20.
    EXPECT_EQ(test::to_hex(request.body.raw(request.body.left())), test::to_hex(hex(each.sent)));
  }
}

TEST_F(OadWire, EachRefusalIsRaisedAsItsOwnClass) {
  wire::ScriptedServer server([&](Peer& peer, Message& request) {
    // The interface name in the request chooses the exception: "Busy" comes back as the repository
    // id that ends in /Activation/Busy:1.0.
    const string id = "IDL:" TAV_REPOSITORY_PREFIX "/Activation/" + request.body.string() + ":1.0";
    peer.send(wire::reply(kBig, request.id, wire::kUserException).string(id));
  });
  const OAD_var oad = daemon_at(server);
  EXPECT_THROW(oad->unreg_interface("DuplicateEntry"), DuplicateEntry);
  EXPECT_THROW(oad->unreg_interface("InvalidPath"), InvalidPath);
  EXPECT_THROW(oad->unreg_interface("NotRegistered"), NotRegistered);
  EXPECT_THROW(oad->unreg_interface("FailedToExecute"), FailedToExecute);
  EXPECT_THROW(oad->unreg_interface("NotResponding"), NotResponding);
  EXPECT_THROW(oad->unreg_interface("IsActive"), IsActive);
  EXPECT_THROW(oad->unreg_interface("Busy"), Busy);

  // An exception without members prints as its scoped name and an empty pair of braces. The flush
  // pushes the text out before the capture is read.
  testing::internal::CaptureStdout();
  std::cout << Busy() << std::flush;
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "EXCEPTION Activation::Busy {\n}\n");
}

TEST_F(OadWire, ANilDescriptionNeverTravels) {
  wire::ScriptedServer server(
      [](Peer& peer, Message& request) { peer.send(wire::reply(kBig, request.id)); });
  const OAD_var oad = daemon_at(server);
  Definition one = definition("one");
  EXPECT_THROW(oad->reg_implementation(nullptr), CORBA_BAD_PARAM);
  // The first definition is valid and only the second is null, so a request that is already begun
  // must be dropped as well.
  EXPECT_THROW(oad->change_implementation(&one, nullptr), CORBA_BAD_PARAM);
  // A call that does go through. The count of one then proves that the two refused calls sent
  // nothing.
  oad->unregister_all();
  EXPECT_EQ(server.received().size(), 1u);

  ImplStatusList list;
  list.length(2);
  // The status gets a copy of its own, since the original is a local variable. The second entry
  // keeps its null definition.
  list[0].impl = one._copy();
  CORBA_MarshalOutBuffer out;
  EXPECT_THROW(out << list, CORBA_BAD_PARAM);
  // Writing stops at the null definition: the buffer holds the count of 2, the whole first
  // definition and its empty object list, and nothing of the second entry.
  EXPECT_EQ(test::bytes_of(out), hex("02000000" + definition_sent("one") + "00000000"));
}

TEST_F(OadWire, AFailedReadLeavesAStatusWhole) {
  ImplementationStatus status;
  read(kStatusAnswered, status);
  // The copy is made before the failing reads and is compared only at the very end.
  const ImplementationStatus copy = status;

  // A complete entry whose state, 4, is out of range, which raises BAD_PARAM rather than MARSHAL.
  EXPECT_THROW(read("fffffffe 00000004" + kNilAnswered, status.objects[0]), CORBA_BAD_PARAM);
  // Number and state are good, but the reference ends after its type id, where the profile count
  // should follow.
  EXPECT_THROW(read("fffffffe 00000003 00000002 'T' 00", status.objects[0]), CORBA_MARSHAL);
  EXPECT_THROW(read("00000004 'IDL' 00 00000004", status), CORBA_MARSHAL);
  // The count claims 2147483647 entries while only twelve bytes follow, so the read must fail
  // without losing the entries already held.
  EXPECT_THROW(read("7fffffff" + kNilAnswered, status.objects), CORBA_MARSHAL);

  EXPECT_EQ(show(&status), kStatusShown);
  // Changing the original's definition must not show in the copy, so copying a status has to
  // duplicate the definition and not share it.
  status.impl->path("elsewhere");
  EXPECT_EQ(show(&copy), kStatusShown);
}

}  // namespace
