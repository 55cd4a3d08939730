#include "orblib/tav/src/adapter/iiop_adapter_factory.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <climits>
#include <cstdint>

#include "orblib/tav/src/adapter/simple_adapter.h"
#include "orblib/tav/src/giop/arrival_clock.h"
#include "orblib/tav/src/giop/connection_factory.h"
#include "orblib/tav/src/iop/iiop.h"
#include "orblib/tav/src/iop/util.h"
#include "orblib/tav/src/settings/global_table.h"
#include "orblib/tav/src/transport/tcp_connection.h"

namespace {

constexpr const char* kKind = "TSingle";
constexpr long kAbsent = LONG_MIN;

struct SocketOption {
  const char* property;
  int level;
  int name;
};

constexpr SocketOption kNumericOptions[] = {
    {"OAsendbufsize", SOL_SOCKET, SO_SNDBUF},
    {"OArcvbufsize", SOL_SOCKET, SO_RCVBUF},
    {"OAtcpnodelay", IPPROTO_TCP, TCP_NODELAY},
};

IIOP::ProfileBody requested_address(TAVAdapter& adapter) {
  IIOP::ProfileBody body;
  body.host = adapter.property_value("OAipaddr");
  if (!body.host.in()) body.host = TAVUtil::reachable_address();
  body.port = static_cast<CORBA::UShort>(adapter.number("OAport", 0));
  return body;
}

/// How slowly the messages of the adapter's clients may arrive. A value below 0 lifts the limit,
/// as 0 does.
void set_arrival_limits(TAVAdapter& adapter) {
  tav::ArrivalLimits& limits = tav::ArrivalClock::instance().limits;
  const auto set = [&adapter](const char* property, unsigned long& limit) {
    const long given = adapter.number(property, static_cast<long>(limit));
    limit = static_cast<unsigned long>(std::max(given, 0L));
  };
  set("OAreadTimeout", limits.timeout);
  set("OAreadGrace", limits.grace);
  set("OAreadRate", limits.floor_rate);
}

/// "OAoutputMax", in MiB. A value below 0 lifts the limit, as 0 does.
std::size_t most_queued_output(TAVAdapter& adapter) {
  constexpr int kMiB = 20;
  constexpr std::size_t kDefault = tav::OutputQueue::kDefaultMostHeld;
  const long given = adapter.number("OAoutputMax", static_cast<long>(kDefault >> kMiB));
  return std::min(static_cast<std::size_t>(std::max(given, 0L)), SIZE_MAX >> kMiB) << kMiB;
}

bool is_process_local(const CORBA_OctetSequence& key) {
  const TAV_var<TAVObjectId> id = TAVObjectId::convert(key);
  return id && (id->type() == TAVObjectId::ID_KEY || id->type() == TAVObjectId::ID_TRANSIENT);
}

/// Whether `body` has the address that the adapter listens on, or the one that its references
/// carry: the port that the system chose, or a proxy's address.
bool names_adapter(IIOP::ProfileBody& body, TAVAdapter& adapter) {
  for (CORBA_OctetSequence* key : {&body.object_key, static_cast<CORBA_OctetSequence*>(nullptr)}) {
    const IIOP::ProfileBody own = IIOP::body_of(*IOP::TaggedProfile_var(adapter.profile(key)));
    if (own.port != 0 && own.port == body.port && compare(own.host, body.host) == 0) return true;
  }
  return false;
}

}  // namespace

TAVIIOPAdapterFactory TAVIIOPAdapterFactory::_instance;

TAVIIOPAdapterFactory::TAVIIOPAdapterFactory() : TAVAdapterFactory(kKind) {
  TAVTCPConnFactory::init();
}

CORBA_BOA* TAVIIOPAdapterFactory::init(int& argc, char* const* argv) {
  if (!_adapter) _adapter = new TAVSimpleAdapter(kKind, TAVGlobalTable::default_conn_max());
  _adapter->init(argc, argv, "-OA");
  if (!listening()) listen();
  return _adapter;
}

bool TAVIIOPAdapterFactory::listening() const {
  return _adapter && TAV_var<TAVGIOPConn>(_adapter->listener());
}

void TAVIIOPAdapterFactory::listen() {
  const IOP::TaggedProfile address = IIOP::make_profile(requested_address(*_adapter));
  bool& no_callback = TAVGlobalTable::instance()->no_callback;
  no_callback = static_cast<unsigned char>(_adapter->number("OAnoCallback", no_callback)) != 0;
  int& depth = TAVGlobalTable::instance()->callback_depth;
  depth =
      static_cast<int>(std::clamp(_adapter->number("OAcallbackDepth", depth), 0L, long{INT_MAX}));
  set_arrival_limits(*_adapter);
  TAVGIOPConn::most_queued_in_process(most_queued_output(*_adapter));
  TAVConnFactory* transports = TAVConnFactory::instance(address.tag);
  const TAV_var<TAVConnection> transport = transports ? transports->listener(address) : nullptr;
  if (!transport) throw CORBA_INITIALIZE();
  const TAV_var<TAVGIOPConn> conn =
      TAVGIOPConnFactory::create_instance(address.tag, transport.get());
  set_options(_adapter, conn.get());
  _adapter->listener(conn.get());
}

void TAVIIOPAdapterFactory::set_options(TAVAdapter* adapter, TAVGIOPConn* conn) {
  // The system's own value stays where it refuses an option.
  for (const SocketOption& option : kNumericOptions) {
    if (const long given = adapter->number(option.property, kAbsent); given != kAbsent) {
      const int value = static_cast<int>(given);
      ::setsockopt(conn->fd(), option.level, option.name, &value, sizeof value);
    }
  }
  if (const long seconds = adapter->number("OAsocketlinger", kAbsent); seconds != kAbsent) {
    const linger value{seconds != 0, static_cast<int>(seconds)};
    ::setsockopt(conn->fd(), SOL_SOCKET, SO_LINGER, &value, sizeof value);
  }
}

void TAVIIOPAdapterFactory::shutdown() {
  if (_adapter) _adapter->shutdown();
}

CORBA_Object* TAVIIOPAdapterFactory::object_at(const IOP::TaggedProfile& profile,
                                               unsigned char check_address) {
  if (profile.tag != IOP::TAG_INTERNET_IOP || !listening()) return nullptr;
  IIOP::ProfileBody body = IIOP::body_of(profile);
  if ((check_address || is_process_local(body.object_key)) && !names_adapter(body, *_adapter)) {
    return nullptr;
  }
  return _adapter->object_at(body.object_key);
}

TAVAdapter* TAVIIOPAdapterFactory::get_adapter() { return _adapter; }
