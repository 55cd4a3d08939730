// The locator by itself, with an agent whose providers the test makes up.

#include "tests/support/oad/domain.h"
#include "tests/support/octets.h"

namespace probe {
namespace {

using std::string;
using test::Bytes;

constexpr wire::Order kBig = wire::Order::big;
constexpr wire::Order kOwn = wire::Order::little;

IOP::IOR parse(const wire::Reference& reference, wire::Order order = kBig) {
  return *IOP::IOR_var(TAVUtil::to_ior(wire::to_ior_string(reference, order).c_str()));
}

wire::Reference view(const IOP::IOR& ior) {
  return wire::from_ior_string(text(TAVUtil::to_string(ior)));
}

/// A reference to the object "bob" of the interface "T".
wire::Reference bob_at(std::uint16_t port, wire::Order order = kBig) {
  return {"T", "127.0.0.1", port, wire::persistent_key(order, "T", "bob")};
}

Bytes service_key(const char* id) {
  return test::bytes_of(*CORBA_OctetSequence_var(TAVUtil::make_service_key("shop", octets(id))));
}

IOP::IOR placeholder(const Bytes& key) {
  IOP::IOR ior = parse({"T", "", 0, key});
  ior.profiles[0].tag = IOP::TAG_MRVN_LOCATOR;
  return ior;
}

class Finding : public DomainTest {
 protected:
  Finding() { orb(); }

  void provide(const string& name, const wire::Reference& reference) {
    agent.add(name, 4, reference.host, reference.port, wire::to_ior_string(reference));
  }
  void withdraw(const string& name, const wire::Reference& reference) {
    agent.ask("remove " + name + " 4 127.0.0.1 " + std::to_string(reference.port) + " " +
              wire::to_ior_string(reference));
  }

  /// The port found; 0 for nothing.
  int locate(const char* id = "T", const char* name = "bob", const char* host = nullptr) {
    const IOP::IOR_var found = locator.locate(id, name, host);
    return found.get() ? view(*found).port : 0;
  }

  bool fail(IOP::IOR& ior, bool rebind_allowed = true) {
    const Probe_var proxy = new Probe;
    proxy->_bind_options({.rebind_allowed = rebind_allowed});
    TAVClosure closure;
    return locator.rebind_failed(ior, proxy, closure);
  }

  /// Suspects are not answered, so a look-up must follow them before they are counted.
  int suspects() {
    locate("nothing");
    return agent.heard("suspect");
  }

  TAVLocation locator{nullptr};
};

TEST_F(Finding, AsksForTheNameThatHostAndObjectNameMake) {
  locate("A", nullptr, nullptr);
  locate("B", "", "");
  locate("C", "bob", nullptr);
  locate("D", "", "127.0.0.9");
  locate("E", "bob", "127.0.0.9");
  EXPECT_THAT(agent.history("find"),
              testing::ElementsAre("A", "B", "C_bob", "127.0.0.9_D", "127.0.0.9_E_bob"));
}

TEST_F(Finding, AProviderWithoutAUsableReferenceIsReachedAtItsAddress) {
  const string without_profiles = "IOR:00000000000000010000000000000000";
  int number = 0;
  for (const string& carried : {string(), string("IOR:"), string("rubbish"), without_profiles}) {
    SCOPED_TRACE(carried);
    const string id = "T" + std::to_string(++number);
    agent.add(id + "_bob", 4, "127.0.0.7", 7, carried);
    const wire::Reference found = view(*IOP::IOR_var(locator.locate(id.c_str(), "bob", nullptr)));
    EXPECT_EQ(std::tie(found.type_id, found.host, found.port), std::tuple(id, "127.0.0.7", 7));
    EXPECT_EQ(found.key, wire::persistent_key(kOwn, id, "bob"));
  }
  agent.add("*_shop");
  EXPECT_STREQ(IOP::IOR_var(locator.locate("*", "shop", nullptr))->type_id, "");
}

TEST_F(Finding, ACarriedReferenceKeepsItsKeyExceptForOlderPeers) {
  provide("T_bob", {"Derived", "127.0.0.1", 7, test::hex("'key'")});
  TAVGlobalTable::cache_dsquery(false);
  const auto key = [&] { return view(*IOP::IOR_var(locator.locate("T", "bob", nullptr))).key; };
  EXPECT_EQ(key(), test::hex("'key'"));
  TAVORBFactory::back_compat = true;
  EXPECT_EQ(key(), wire::persistent_key(kOwn, "T", "bob"));
}

TEST_F(Finding, AnAnswerIsRememberedAndWithTheCacheOffIsOnlyALastResort) {
  provide("T_bob", bob_at(1));
  EXPECT_EQ(locate(), 1);
  withdraw("T_bob", bob_at(1));
  provide("T_bob", bob_at(2));
  EXPECT_EQ(locate(), 1);
  EXPECT_EQ(agent.heard("find"), 1);

  TAVGlobalTable::cache_dsquery(false);
  EXPECT_EQ(locate(), 2);
  withdraw("T_bob", bob_at(2));
  EXPECT_EQ(locate(), 2);
  EXPECT_EQ(locate(), 0);
}

TEST_F(Finding, BindsOnlyALonePlaceholderWithAPersistentKey) {
  provide("T_bob", bob_at(7));
  provide("T", bob_at(7));
  const Bytes key = bob_at(7).key;
  IOP::IOR twofold = placeholder(key);
  twofold.profiles.append(twofold.profiles[0]);
  TAVClosure closure;

  for (IOP::IOR ior :
       {parse(bob_at(1)), twofold, placeholder(test::hex("'foreign'")),
        placeholder({key.begin(), key.end() - 3}), placeholder(service_key("1")),
        placeholder(wire::short_key(kBig, 1)), placeholder(wire::transient_key(kBig, "T", 1, 1))}) {
    EXPECT_FALSE(locator.bind(ior, nullptr, closure));
  }
  EXPECT_EQ(agent.heard("find"), 0);

  IOP::IOR ior;
  EXPECT_THROW(locator.bind(ior, nullptr, closure), CORBA_BAD_PARAM);
  ior = placeholder(key);
  ior.profiles[0].profile_data.length(5);
  EXPECT_THROW(locator.bind(ior, nullptr, closure), CORBA_INV_OBJREF);
  ior = placeholder(key);
  EXPECT_TRUE(locator.rebind(ior, nullptr, closure));
  EXPECT_EQ(view(ior).port, 7);
}

TEST_F(Finding, TheSameReferenceInTheOtherByteOrderIsNoAlternative) {
  provide("T_bob", bob_at(7));
  IOP::IOR same = parse(bob_at(7, kOwn), kOwn);
  EXPECT_FALSE(fail(same));
  IOP::IOR other = parse(bob_at(8, kOwn), kOwn);
  EXPECT_TRUE(fail(other));
  EXPECT_EQ(view(other).port, 7);
}

TEST_F(Finding, AKeyThatNamesNothingIsNotSoughtAgain) {
  for (const Bytes& key : {test::hex("'foreign'"), wire::short_key(kBig, 1)}) {
    IOP::IOR ior = parse({"T", "127.0.0.1", 7, key});
    EXPECT_FALSE(fail(ior));
  }
  IOP::IOR unfound = placeholder(bob_at(7).key);
  EXPECT_FALSE(fail(unfound));
  EXPECT_EQ(agent.heard("find"), 0);
}

TEST_F(Finding, WithoutRebindingTheProviderIsOnlyReportedAndForgotten) {
  provide("T_bob", bob_at(7));
  locate();
  IOP::IOR ior = parse(bob_at(7));
  EXPECT_FALSE(fail(ior, /*rebind_allowed=*/false));
  EXPECT_EQ(suspects(), 1);
  EXPECT_EQ(agent.heard("find T_bob"), 1);
  locate();
  EXPECT_EQ(agent.heard("find T_bob"), 2);
}

TEST_F(Finding, AnAnswerWithoutAReadableProfileDoesNotStayForEver) {
  IOP::IOR unreadable = parse(bob_at(7));
  unreadable.profiles[0].tag = 99;
  agent.add("T_bob", 4, "127.0.0.1", 7, text(TAVUtil::to_string(unreadable)));
  IOP::IOR ior = placeholder(bob_at(7).key);
  TAVClosure closure;
  ASSERT_TRUE(locator.bind(ior, nullptr, closure));

  EXPECT_FALSE(locator.bind_failed(ior, nullptr, closure));
  EXPECT_EQ(suspects(), 1);
}

TEST_F(Finding, AServicesObjectKeepsItsKeyAndOnlyTheServerThatFailedIsSuspect) {
  // Written in the other byte order than this process rewrites profiles in.
  provide("*_shop", {"*", "127.0.0.1", 7, service_key("")});
  locate("*", "shop");

  IOP::IOR ior = parse({"*", "127.0.0.1", 8, service_key("item")});
  EXPECT_TRUE(fail(ior));
  EXPECT_EQ(view(ior).port, 7);
  EXPECT_EQ(view(ior).key, service_key("item"));
  EXPECT_EQ(suspects(), 0);

  EXPECT_FALSE(fail(ior));
  EXPECT_EQ(suspects(), 1);
}

TEST_F(Finding, OlderDaemonsAreAskedWhenTheAgentKnowsNoServer) {
  TAVORBFactory::back_compat = true;
  wire::ScriptedServer oad(wire::locating_here(kBig, [](wire::Peer& peer, wire::Message& request) {
    if (!request.response_expected) return;
    wire::Writer reply = wire::reply(kBig, request.id);
    const string id = request.operation.starts_with("lookup") ? request.body.string() : "";
    if (id == "T") reply.reference(bob_at(request.operation == "lookup_interface" ? 1 : 2));
    if (id == "Nil") reply.string("").u32(0);
    peer.send(id == "Refused" ? wire::system_exception(kBig, request.id, "INTERNAL") : reply);
  }));
  provide("127.0.0.1_Activation::OAD", oad.reference(Activation::OAD::kRepositoryId));
  for (const char* name : {"T", "T_bob", "Nil_bob", "Refused_bob", "Activation::OAD_bob"}) {
    agent.add(name, 5);
  }
  agent.add("Elsewhere_bob", 5, "127.0.0.2");

  for (const char* id : {"Unknown", "Activation::OAD", "Elsewhere"}) EXPECT_EQ(locate(id), 0) << id;
  EXPECT_EQ(oad.connections(), 0);
  EXPECT_EQ(locate("T", nullptr), 1);
  EXPECT_EQ(locate("T"), 2);
  EXPECT_EQ(locator.locate("Nil", "bob", nullptr), nullptr);
  EXPECT_EQ(locate("Refused"), 0);

  TAVORBFactory::back_compat = false;
  EXPECT_EQ(locate("T"), 0);
}

TEST_F(Finding, AReferenceIsAliveWhenAnyOfItsProfilesConnects) {
  const test::TcpListener listener;
  IOP::IOR ior = parse(bob_at(test::free_port()));
  EXPECT_FALSE(locator.is_alive(ior));
  ior.profiles.append(test::iiop_profile(listener.port()));
  EXPECT_TRUE(locator.is_alive(ior));
}

}  // namespace
}  // namespace probe
