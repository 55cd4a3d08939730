// What a client interceptor hears, and calls through a proxy to a servant of this process.

#include "orblib/CORBA/src/idl/skeleton.h"
#include "orblib/tav/src/adapter/boa.h"
#include "orblib/tav/src/adapter/skel_info.h"
#include "orblib/tav/src/interceptors/chains.h"
#include "tests/stub/library.h"

namespace {

using namespace Library;
using testing::ElementsAre;
using wire::Message;
using wire::Peer;
using wire::ScriptedServer;

class Listener : public TAVClientInterceptor {
 public:
  explicit Listener(std::vector<std::string>& heard) : _heard(heard) {}

  void prepare_request(GIOP::RequestHeader& header, TAVClosure&) override {
    _heard.push_back("prepare");
    header.service_context.append(IOP::ServiceContext{42, {}});
  }
  CORBA_MarshalOutBuffer* send_request(const GIOP::RequestHeader&, CORBA_MarshalOutBuffer*,
                                       TAVClosure&) override {
    _heard.push_back("send");
    return nullptr;
  }
  void send_request_failed(const GIOP::RequestHeader&, const CORBA_Exception&,
                           TAVClosure&) override {
    _heard.push_back("not sent");
  }
  void send_request_succeeded(const GIOP::RequestHeader&, TAVClosure&) override {
    _heard.push_back("sent");
  }
  CORBA_MarshalInBuffer* receive_reply(const GIOP::ReplyHeader&, CORBA_MarshalInBuffer*,
                                       const CORBA_Exception*, TAVClosure&) override {
    _heard.push_back("reply");
    return nullptr;
  }
  void receive_reply_failed(unsigned long, const CORBA_Exception& failure, TAVClosure&) override {
    _heard.push_back(failure._name());
  }
  void exception_occurred(unsigned long, CORBA_Environment& environment, TAVClosure&) override {
    _heard.push_back(environment.exception()->_name());
  }

 private:
  std::vector<std::string>& _heard;
};

class ItemServant : public idl::Skeleton<Item> {
 public:
  using Skeleton::Skeleton;

  CORBA::Long add(CORBA::Long amount) override {
    if (amount < 0) throw Overdue();
    return amount + 100;
  }
};

const CORBA_MethodDescription kItemMethods[] = {{"add", idl::serve<&Item::add>}};
const CORBA_TypeInfo item_skeleton("Library::Item", std::size(kItemMethods), kItemMethods);

class Interception : public ProxyTest, public TAVClientInterceptorFactory {
 protected:
  Interception() { TAVChainClientIntercepFactory::add(this); }
  ~Interception() override { TAVChainClientIntercepFactory::remove(this); }

  TAVClientInterceptor* create(CORBA_Object*) override { return new Listener(heard); }

  /// Readies the servant in an adapter that tells no agent of it.
  void ready(ItemServant& servant) {
    std::string word = "-OAagent", off = "0", option = "-OAipaddr", address = "127.0.0.1";
    char* argv[] = {word.data(), off.data(), option.data(), address.data()};
    int argc = std::size(argv);
    orb->BOA_init(argc, argv)->obj_is_ready(&servant);
  }

  /// Readies the servant, and gives a proxy for it.
  Item_var proxy_for(ItemServant& servant) {
    ready(servant);
    EXPECT_EQ(Item_var(Item::_bind(servant._object_name(), "127.0.0.1")).get(), &servant);
    servant._skel()->intercepted(true);
    return Item::_bind(servant._object_name());
  }

  Names heard;
};

TEST_F(Interception, HearsEachStepOfARemoteCall) {
  ScriptedServer server([](Peer& peer, Message& request) {
    if (request.operation == "add") return add_one(peer, request);
    if (request.operation == "_non_existent") return peer.close();
    if (request.response_expected) peer.send(wire::system_exception(kBig, request.id, "INTERNAL"));
  });
  const Book_var book = book_on(server);
  book->_bind_options({.rebind_allowed = false});

  EXPECT_EQ(book->add(1), 2);
  EXPECT_THAT(std::exchange(heard, {}), ElementsAre("prepare", "send", "sent", "reply"));
  book->dust();
  EXPECT_THAT(std::exchange(heard, {}), ElementsAre("prepare", "send", "sent"));
  EXPECT_THROW(book->cover(), CORBA_INTERNAL);
  EXPECT_THAT(std::exchange(heard, {}),
              ElementsAre("prepare", "send", "sent", "reply", "CORBA::INTERNAL"));
  EXPECT_TRUE(book->_non_existent());
  EXPECT_THAT(heard, ElementsAre("prepare", "send", "sent", "CORBA::COMM_FAILURE"));

  for (const Message& request : server.received()) EXPECT_EQ(request.contexts.size(), 1u);
}

TEST_F(Interception, HearsOfARequestThatCannotBeSent) {
  ScriptedServer server([](Peer& peer, Message&) { peer.close(); });
  const Book_var book = book_on(server);
  const CORBA_MarshalOutBuffer_var late = book->_create_request("cover");
  book->_bind_options({.rebind_allowed = false});
  EXPECT_THROW(book->cover(), CORBA_COMM_FAILURE);
  heard.clear();

  book->_bind_options({.rebind_allowed = true});
  EXPECT_THROW(book->_invoke(late), CORBA_TRANSIENT);
  EXPECT_THAT(heard, ElementsAre("send", "not sent"));
}

TEST_F(Interception, HearsAProxyNarrowedFromAConnectedOne) {
  ScriptedServer server([](Peer& peer, Message& request) {
    if (request.operation != "_is_a") return add_one(peer, request);
    peer.send(wire::reply(kBig, request.id).u8(1));
  });
  const CORBA_Object_var object =
      orb->string_to_object(server.ior("IDL:Stranger:1.0", short_key()).c_str());
  const Item_var item = Item::_narrow(object);
  heard.clear();

  EXPECT_EQ(item->add(1), 2);
  EXPECT_THAT(heard, ElementsAre("prepare", "send", "sent", "reply"));
}

TEST_F(Interception, ReachesALocalServantWithoutAConnection) {
  ItemServant servant("atlas");
  const Item_var item = proxy_for(servant);
  EXPECT_FALSE(item->_is_local());

  EXPECT_EQ(item->add(1), 101);
  EXPECT_THAT(heard, ElementsAre("prepare", "send", "sent", "reply"));
  EXPECT_THROW(item->add(-1), Overdue);
  EXPECT_FALSE(item->_non_existent());
  EXPECT_FALSE(item->_is_a(kBookId));
  EXPECT_THROW(item->_resolve_reference("nothing"), CORBA_Exception);
  EXPECT_EQ(idl::invoke<CORBA::ULong>(*item, "_hash", 1000u), servant._hash(1000));
  idl::invoke(*item, "__unbind");
  EXPECT_EQ(orb->connection_count(), 0u);
}

TEST_F(Interception, ABindFindsAServantOfThisProcessOnlyOnThisHost) {
  ItemServant servant("atlas");
  ready(servant);
  const CORBA_BindOptions deferred{.defer_binding = true};
  std::vector<const char*> here{nullptr, "127.0.0.1", "localhost"};
  const CORBA_String_var own = TAVUtil::ip_addr(nullptr);
  if (own.in()) here.push_back(own);  // Unless this host's name does not resolve.
  for (const char* host : here) {
    EXPECT_EQ(Item_var(Item::_bind("atlas", host, &deferred)).get(), &servant) << host;
  }

  // An empty host is any host, so the locator is asked.
  const Item_var anywhere = Item::_bind("atlas", "", &deferred);
  EXPECT_NE(anywhere.get(), &servant);
  EXPECT_FALSE(anywhere->_is_bound());
  EXPECT_STREQ(anywhere->_object_name(), "atlas");
  EXPECT_NE(Item_var(Item::_bind("atlas", "127.0.0.2", &deferred)).get(), &servant);
}

TEST_F(Interception, KeepsALocalReplyWhileOtherCallsGoBy) {
  ItemServant servant("atlas");
  const Item_var item = proxy_for(servant);

  const CORBA_MarshalInBuffer_var reply = item->_invoke(idl::build_request(*item, "add", true, 1));
  item->add(2);

  CORBA::Long answer = 0;
  *reply >> answer;
  EXPECT_EQ(answer, 101);
}

/// Sends every request on to one object.
class Redirector : public TAVServerInterceptor {
 public:
  CORBA_MarshalInBuffer* receive_request(GIOP::RequestHeader&, CORBA_Object*& target,
                                         CORBA_MarshalInBuffer*, TAVClosure&) override {
    if (destination) target = CORBA_Object::_duplicate(destination);
    return nullptr;
  }

  static inline CORBA_Object* destination = nullptr;
};

/// Installed at start-up, since the server of local calls asks for its interceptor only once.
struct RedirectorFactory : TAVServerInterceptorFactory {
  RedirectorFactory() { TAVChainServerIntercepFactory::add(this); }
  TAVServerInterceptor* create(int, const IOP::TaggedProfile&) override { return new Redirector; }
} redirector_factory;

TEST_F(Interception, LetsAForwardLeadAwayFromALocalServant) {
  ScriptedServer server(add_one);
  ItemServant servant("atlas");
  const Item_var item = proxy_for(servant);
  const Book_var remote = book_on(server);

  Redirector::destination = remote;
  EXPECT_EQ(item->add(1), 2);
  Redirector::destination = nullptr;
}

}  // namespace
