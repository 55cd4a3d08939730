// What TAVUtil does with references through the ORB and the adapter.
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

#include "orblib/CORBA/src/idl/interface.h"
#include "orblib/tav/src/adapter/boa.h"
#include "orblib/tav/src/adapter/skel_info.h"
#include "orblib/tav/src/core/corba_orb.h"
#include "orblib/tav/src/iop/util.h"
#include "tests/support/giop_wire.h"
#include "tests/support/octets.h"

namespace {

using namespace test;
using wire::Order;

// A minimal interface for the tests. CORBA_Object can be initialised from here only because it is
// a virtual base, which means that the most derived class decides how it is built.
class Shape : public idl::Interface<Shape> {
 public:
  static const CORBA_TypeInfo _class_info;
  explicit Shape(const char* name = nullptr) : CORBA_Object(name, kProxy) {}
};
// This repository id is what a reference must claim for a proxy to get this type.
const CORBA_TypeInfo Shape::_class_info = _describe("Shape", "IDL:Shape:1.0");

// Names Shape as its base, which lets the tests tell a more derived type from a less derived one.
class Circle : public idl::Interface<Circle, Shape> {
 public:
  static const CORBA_TypeInfo _class_info;
  explicit Circle(const char* name = nullptr) : CORBA_Object(name, kProxy) {}
};
const CORBA_TypeInfo Circle::_class_info = _describe("Circle", "IDL:Circle:1.0");

// Being the most derived class, it default-constructs the virtual base CORBA_Object, and the
// kProxy in the constructor of Shape is skipped. That makes this a servant and not a proxy.
class ShapeServant : public Shape {};

class References : public testing::Test {
 protected:
  // Runs after the member initialisers, so the ORB already exists when the scope is set.
  References() { CORBA_BOA::scope(CORBA_BOA::SCOPE_LOCAL); }

  // Initialises the adapter on demand, so tests that work on plain references do without one.
  CORBA_BOA& adapter() { return *orb->BOA_init(argc, nullptr); }

  // Must stay before orb, whose initialiser passes it to ORB_init; members are initialised in the
  // order of declaration.
  int argc = 0;
  CORBA_ORB* orb = CORBA::ORB_init(argc, nullptr);
};

// A profile without host, port or key, which the functions under test have to step over.
const IOP::TaggedProfile kUnserved{IOP::TAG_MULTIPLE_COMPONENTS, {}};

/// The IIOP port of each profile, and 0 for any other profile.
std::vector<int> ports_of(const IOP::IOR& ior) {
  std::vector<int> ports;
  for (const IOP::TaggedProfile& profile : ior.profiles) {
    ports.push_back(profile.tag == IOP::TAG_INTERNET_IOP ? IIOP::body_of(profile).port : 0);
  }
  return ports;
}

std::string printed(const Bytes& key) {
  std::ostringstream text;
  // Diverts std::cout for the call. The old buffer has to go back before text is destroyed, or
  // later output would go to a dead buffer.
  std::streambuf* const console = std::cout.rdbuf(text.rdbuf());
  TAVostream out(std::cout);
  TAVUtil::pretty_print_objkey(out, octets(key));
  std::cout.rdbuf(console);
  return text.str();
}

// A key can be asked for from whichever profile is served or from one with a given tag. Asking by
// tag for a profile that is present but has no key fails like asking for an absent one. Replacing
// the key then leaves the ports and the unserved profile as they were.
TEST_F(References, KeysAreReadAndReplacedInServedProfilesOnly) {
  IOP::IOR ior;
  CORBA_OctetSequence key;
  ior.profiles.append(kUnserved);
  EXPECT_THROW(TAVUtil::object_key(ior, key), CORBA_INV_OBJREF);
  EXPECT_THROW(TAVUtil::object_key(ior, kUnserved.tag, key), CORBA_INV_OBJREF);
  EXPECT_THROW(TAVUtil::object_key(ior, IOP::TAG_INTERNET_IOP, key), CORBA_INV_OBJREF);

  ior.profiles.append(iiop_profile(1));
  TAVUtil::replace_key(ior, octets(hex("'new'")));
  TAVUtil::object_key(ior, key);
  EXPECT_EQ(bytes_of(key), hex("'new'"));
  EXPECT_EQ(ports_of(ior), (std::vector{0, 1}));
}

// The target has the ports 0 and 1, the source 2, 0 and 3. Without flags the source's IIOP
// profiles go in front, with append they go behind. With overwrite port 1 gives way and 3, the
// last of the source, is what remains. The source's unserved profile is dropped in all three
// cases.
TEST_F(References, MergedProfilesOverwriteLeadOrFollow) {
  struct Case {
    bool overwrite;
    bool append;
    std::vector<int> ports;
  };
  for (const Case& row : {Case{false, false, {2, 3, 0, 1}}, Case{false, true, {0, 1, 2, 3}},
                          Case{true, false, {0, 3}}}) {
    IOP::IOR target;
    IOP::IOR source;
    for (const auto& profile : {kUnserved, iiop_profile(1)}) target.profiles.append(profile);
    for (const auto& profile : {iiop_profile(2), kUnserved, iiop_profile(3)}) {
      source.profiles.append(profile);
    }
    TAVUtil::merge_profiles(target, source, row.overwrite, row.append);
    EXPECT_EQ(ports_of(target), row.ports);
  }
}

TEST_F(References, AProxyHasTheMostDerivedKnownType) {
  struct Case {
    const char* claimed;
    const CORBA_TypeInfo* expected;
    const CORBA_TypeInfo* made;
  };
  // The more derived of the claimed and the expected type wins, whichever side names it. An
  // unknown claim falls back to the expected type, and with neither to go by the result is a plain
  // CORBA_Object.
  for (const Case& row : {Case{"IDL:Circle:1.0", Shape::_desc(), Circle::_desc()},
                          Case{"IDL:Circle:1.0", nullptr, Circle::_desc()},
                          Case{"IDL:Shape:1.0", Circle::_desc(), Circle::_desc()},
                          Case{"IDL:Unknown:1.0", Shape::_desc(), Shape::_desc()},
                          Case{"*", nullptr, CORBA_Object::_desc()}}) {
    const IOP::IOR_var ior = TAVUtil::make_iiop_ior(octets({1}), row.claimed, "127.0.0.1", 9);
    const CORBA_Object_var proxy = TAVUtil::convert(*ior, row.expected, false, true);
    EXPECT_EQ(proxy->_type_info(), row.made) << row.claimed;
    EXPECT_EQ(ports_of(*IOP::IOR_var(TAVUtil::to_ior(proxy.get()))), std::vector{9});
  }
  // A reference without profiles converts to nil without an error, but the way back from nil is
  // refused.
  EXPECT_EQ(TAVUtil::convert(IOP::IOR(), nullptr, false, true), nullptr);
  EXPECT_THROW(TAVUtil::to_ior(CORBA_Object::_nil()), CORBA_BAD_PARAM);
}

// Compares pointers, so true means that the conversion gave back the servant itself and no proxy
// for it. The servant is bypassed when the caller forbids local results or while its skeleton is
// marked as intercepted.
TEST_F(References, OnlyThisProcesssAddressLeadsToItsServant) {
  const CORBA_Object_var servant = new ShapeServant;
  adapter().obj_is_ready(servant);
  const IOP::IOR_var ior = TAVUtil::to_ior(servant.get());
  const auto is_servant = [&](bool check_address, bool no_local = false) {
    const CORBA_Object_var found = TAVUtil::convert(*ior, nullptr, false, check_address, no_local);
    return found.get() == servant.get();
  };
  EXPECT_TRUE(is_servant(false));
  EXPECT_TRUE(is_servant(true));
  EXPECT_FALSE(is_servant(true, true));
  servant->_skel()->intercepted(true);
  EXPECT_FALSE(is_servant(true));
  // Undone before the address changes, so that the port alone explains the last two results.
  servant->_skel()->intercepted(false);

  // The key stays the same and only the port moves by one; a matching key is therefore not enough
  // to find the servant, even with check_address off.
  IIOP::ProfileBody elsewhere = IIOP::body_of(ior->profiles[0]);
  ++elsewhere.port;
  TAVUtil::replace(*ior, elsewhere);
  EXPECT_FALSE(is_servant(false));
  EXPECT_FALSE(is_servant(true));
}

// A key from elsewhere gives a fixed text, while a well-formed key that leads to no known object
// prints nothing. An empty object name is left out along with its label. Service data is shown as
// its length followed by the octets, here 2 and id.
TEST_F(References, KeysHaveAReadableForm) {
  EXPECT_EQ(printed(hex("'somebody elses'")), "Not a Merovan Object Key");
  EXPECT_EQ(printed(hex("00'KWF' 00000002 00000000")), "");
  EXPECT_EQ(printed(wire::short_key(Order::big, 9999)), "");
  EXPECT_EQ(printed(wire::persistent_key(Order::big, "A", "n")), "RepID: A, ObjName: n");
  EXPECT_EQ(printed(wire::persistent_key(Order::big, "A", "")), "RepID: A");
  EXPECT_EQ(printed(wire::transient_key(Order::big, "A", 1, 2)), "RepID: A)");
  EXPECT_EQ(printed(hex("00'KWF' 00000004 00000002 's'00 0000 00000002 'id'")),
            "SerName: s, SerID: 2 id");

  // Unlike 9999 above, this short key belongs to a live servant, so its interface can be looked up
  // and printed.
  const CORBA_Object_var servant = new ShapeServant;
  adapter().obj_is_ready(servant);
  const CORBA_OctetSequence_var short_key = servant->_skel()->key_id()->convert();
  EXPECT_EQ(printed(bytes_of(*short_key)), "RepID: IDL:Shape:1.0");
}

}  // namespace
