#include <fcntl.h>
#include <gmock/gmock.h>
#include <netinet/in.h>
#include <netinet/tcp.h>

#include <chrono>
#include <functional>

#include "orblib/tav/src/containers/var.h"
#include "orblib/tav/src/settings/global_table.h"
#include "orblib/tav/src/transport/tcp_connection.h"
#include "tests/support/octets.h"
#include "tests/support/sockets.h"

namespace {

using namespace test;
using Connection = TAV_var<TAVConnection>;

TAVTCPConnFactory& tcp() { return *TAVTCPConnFactory::init(); }

auto fails_with(int error) {
  return testing::Throws<CORBA_COMM_FAILURE>(testing::Field(&CORBA_COMM_FAILURE::minor, error));
}

IIOP::ProfileBody published_by(TAVConnection& conn) {
  CORBA_OctetSequence key = octets({1});
  return IIOP::body_of(*IOP::TaggedProfile_var(conn.profile(&key)));
}

int option_of(TAVConnection& conn, int level, int option) {
  int value = 0;
  socklen_t size = sizeof value;
  ::getsockopt(conn.fd(), level, option, &value, &size);
  return value;
}

TEST(Tcp, AListenerPublishesItsChosenPortAndAccepts) {
  const Connection listener = tcp().listener(iiop_profile(0));
  EXPECT_EQ(listener->state(), TAVConnection::LISTEN);
  EXPECT_THAT([&] { listener->accept(); }, fails_with(EWOULDBLOCK));

  const std::uint16_t port = published_by(*listener).port;
  const TcpStream client = TcpStream::connect(port);
  ASSERT_TRUE(readable(listener->fd()));
  const Connection accepted = listener->accept();
  EXPECT_EQ(accepted->state(), TAVConnection::ATTACHED);
  EXPECT_EQ(IIOP::body_of(*IOP::TaggedProfile_var(accepted->profile(nullptr))).port, client.port());
  EXPECT_FALSE(accepted->blocking());
  EXPECT_TRUE(::fcntl(accepted->fd(), F_GETFL) & O_NONBLOCK);
  EXPECT_TRUE(::fcntl(accepted->fd(), F_GETFD) & FD_CLOEXEC);

  EXPECT_THAT([&] { tcp().listener(iiop_profile(port)); }, fails_with(EADDRINUSE));
}

TEST(Tcp, ThePublishedProfileNamesTheProxy) {
  const Connection listener = tcp().listener(iiop_profile(0));
  TAVGlobalTable::instance()->replace_value("OAproxyPort", "65537");
  TAVGlobalTable::instance()->replace_value("OAproxyIPAddr", "gateway");
  const IIOP::ProfileBody body = published_by(*listener);
  EXPECT_EQ(body.port, 1);
  EXPECT_STREQ(body.host, "gateway");
  EXPECT_EQ(bytes_of(body.object_key), hex("01"));
  TAVGlobalTable::instance()->replace_value("OAproxyPort", "");
  TAVGlobalTable::instance()->replace_value("OAproxyIPAddr", "");
  EXPECT_STREQ(published_by(*listener).host, "127.0.0.1");
}

TEST(Tcp, ARefusedConnectFailsWithAndWithoutATimeOut) {
  const IOP::TaggedProfile nobody = iiop_profile(free_port());
  for (const unsigned long timeout : {0, 2}) {
    TAVTCPConn conn;
    EXPECT_THAT([&] { conn.connect(nobody, timeout); }, fails_with(ECONNREFUSED));
    EXPECT_EQ(conn.fd(), -1);
    EXPECT_EQ(conn.state(), TAVConnection::INITIAL);
  }
}

TEST(Tcp, ARefusedConnectBacksOffWhileItsTimeOutAllows) {
  const auto start = std::chrono::steady_clock::now();
  EXPECT_THAT([] { TAVTCPConn().connect(iiop_profile(free_port()), 3); }, fails_with(ECONNREFUSED));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST(Tcp, AConnectThatGetsNoAnswerTimesOut) {
  TcpListener full;
  ASSERT_EQ(::listen(full.fd(), 0), 0);
  const TcpStream queued = TcpStream::connect(full.port());
  ASSERT_TRUE(readable(full.fd()));
  TAVTCPConn conn;
  EXPECT_THROW(conn.connect(iiop_profile(full.port()), 1), CORBA_NO_RESPONSE);
  EXPECT_EQ(conn.fd(), -1);
}

TEST(Tcp, OneConnectionIsSharedPerAddressUntilItCloses) {
  TcpListener server;
  const IOP::TaggedProfile profile = iiop_profile(server.port());
  const Connection first = tcp().connect(profile, 0);
  const Connection twin = first->clone(0);
  EXPECT_NE(twin->fd(), first->fd());
  twin->close();
  EXPECT_EQ(Connection(tcp().connect(profile, 0)).get(), first.get());

  first->close();
  TAVGlobalTable::tcp_no_delay(true);
  const Connection second = tcp().connect(profile, 5);
  TAVGlobalTable::tcp_no_delay(false);
  EXPECT_NE(second.get(), first.get());
  EXPECT_TRUE(option_of(*second, IPPROTO_TCP, TCP_NODELAY));
  EXPECT_TRUE(option_of(*second, SOL_SOCKET, SO_KEEPALIVE));
}

TEST(Tcp, AReadTellsHowFarItCame) {
  TcpListener server;
  const Connection conn = tcp().connect(iiop_profile(server.port()), 0);
  TcpStream peer = server.accept();
  std::array<char, 4> buffer{};
  EXPECT_FALSE(conn->is_data_available());
  EXPECT_EQ(conn->wait_for_read(0), 0);
  EXPECT_EQ(conn->read_some(buffer.data(), buffer.size()), 0u);

  peer.send(hex("'abc'"));
  ASSERT_EQ(conn->wait_for_read(30), 1);
  unsigned long length = 4;
  EXPECT_THROW(conn->read(buffer.data(), length, 1), CORBA_NO_RESPONSE);
  EXPECT_EQ(length, 3u);
  EXPECT_TRUE(conn->blocking());

  peer.send(hex("'de'"));
  peer.close();
  CORBA::ULong count = 4;
  EXPECT_THROW(conn->read(buffer.data(), count, 0), CORBA_COMM_FAILURE);
  EXPECT_EQ(bytes_of(buffer.data(), count), hex("'de'"));
  EXPECT_EQ(conn->state(), TAVConnection::CLOSED);
  EXPECT_THROW(conn->write(buffer.data(), count, 0), CORBA_COMM_FAILURE);
}

TEST(Tcp, KnowsThisHostOnAnyPort) {
  EXPECT_TRUE(tcp().is_local(iiop_profile(1, "localhost")));
  EXPECT_FALSE(tcp().is_local(iiop_profile(1, "192.0.2.1")));
}

class OtherTransport : public TAVConnFactory {
 public:
  static constexpr CORBA::ULong kTag = 77;
  OtherTransport() : TAVConnFactory(kTag) {}
  TAVConnection* listener(const IOP::TaggedProfile&) override { return nullptr; }
  TAVConnection* connect(const IOP::TaggedProfile&, unsigned long) override { return answer(); }

  std::function<TAVConnection*()> answer;
};

TEST(TransportRegistry, HoldsOneFactoryPerTagWhileItLives) {
  {
    OtherTransport first;
    EXPECT_THROW(OtherTransport(), CORBA_BAD_PARAM);
    EXPECT_EQ(TAVConnFactory::instance(OtherTransport::kTag), &first);
  }
  EXPECT_EQ(TAVConnFactory::instance(OtherTransport::kTag), nullptr);
}

TEST(Tcp, AComponentsFactoryIsAskedFirst) {
  TcpListener server;
  IIOP::ProfileBody body = IIOP::body_of(iiop_profile(server.port()));
  body.iiop_version.minor = 1;
  body.components.append(IOP::TaggedComponent{IOP::TAG_SSL_SEC_TRANS, {}});
  const auto connect = [&] { return Connection(tcp().connect(IIOP::make_profile(body), 0)); };
  OtherTransport other;
  tcp().add_component(IOP::TAG_SSL_SEC_TRANS, &other);

  other.answer = [] { return new TAVTCPConn; };
  EXPECT_EQ(connect()->state(), TAVConnection::INITIAL);
  other.answer = []() -> TAVConnection* { throw CORBA_NO_RESPONSE(); };
  EXPECT_THROW(connect(), CORBA_NO_RESPONSE);
  other.answer = []() -> TAVConnection* { throw CORBA_NO_PERMISSION(); };
  EXPECT_EQ(connect()->state(), TAVConnection::CONNECTED);
  tcp().remove_component(IOP::TAG_SSL_SEC_TRANS);
}

}  // namespace
